// The ATK object of a picture: its description says what it shows; its place is the control's.
#include "platform/backend/gtk/control_accessible.h"

namespace {

const gchar* GetImageDescription(AtkImage* image) {
  std::optional<platform::AccessibleInfo> info = platform::gtk::InfoOf(image);
  return info ? platform::gtk::KeepString(image, "kestrune-image-description",
                                          info->description_utf8)
              : nullptr;
}

// The layer knows the control, not the picture inside it: the size is told in the description.
void GetImageSize(AtkImage*, gint* width, gint* height) { *width = *height = -1; }

void GetImagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
  RECT r = platform::gtk::ExtentsOf(image, coords);
  *x = r.left;
  *y = r.top;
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
