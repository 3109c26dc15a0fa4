// The ATK object of a picture: its description says what it shows; its size and place are the
// picture's as shown.
#include "platform/backend/gtk/control_accessible.h"

namespace {

const gchar* GetImageDescription(AtkImage* image) {
  std::optional<platform::AccessibleInfo> info = platform::gtk::InfoOf(image);
  return info ? platform::gtk::KeepString(image, "kestrune-image-description",
                                          info->description_utf8)
              : nullptr;
}

// The picture's place as shown; -1 for each value while the image shows none.
std::optional<RECT> PictureBox(AtkImage* image, AtkCoordType coords) {
  if (!platform::gtk::InfoOf(image)) return std::nullopt;
  return platform::gtk::InCoords(
      image, platform::AccessibleImageBox(platform::gtk::AsControl(image)->hwnd), coords);
}

void GetImageSize(AtkImage* image, gint* width, gint* height) {
  std::optional<RECT> box = PictureBox(image, ATK_XY_WINDOW);
  *width = box ? box->right - box->left : -1;
  *height = box ? box->bottom - box->top : -1;
}

void GetImagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
  std::optional<RECT> box = PictureBox(image, coords);
  *x = box ? box->left : -1;
  *y = box ? box->top : -1;
}

void ImageInit(AtkImageIface* iface) {
  iface->get_image_description = GetImageDescription;
  iface->get_image_size = GetImageSize;
  iface->get_image_position = GetImagePosition;
}

}  // namespace

struct KestruneImageAccessible {
  KestruneControlAccessible parent_instance;
};
struct KestruneImageAccessibleClass {
  KestruneControlAccessibleClass parent_class;
};

G_DEFINE_TYPE_WITH_CODE(KestruneImageAccessible, kestrune_image_accessible,
                        kestrune_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_IMAGE, ImageInit))

static void kestrune_image_accessible_init(KestruneImageAccessible*) {}
static void kestrune_image_accessible_class_init(KestruneImageAccessibleClass*) {}
