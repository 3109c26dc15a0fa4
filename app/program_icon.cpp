// The program's icon, embedded from app/kestrune.ico (drawn by tools/icon_generator).
#include "app/program_icon.h"

#include <cstdint>

// The assembler pulls the file in whole; KESTRUNE_ICON_FILE is its absolute path.
asm(".section .rodata\n"
    ".balign 4\n"
    "kestrune_icon_begin:\n"
    ".incbin \"" KESTRUNE_ICON_FILE
    "\"\n"
    "kestrune_icon_end:\n"
    ".previous\n");
extern "C" const uint8_t kestrune_icon_begin[];
extern "C" const uint8_t kestrune_icon_end[];

namespace app {

HICON MakeProgramIcon() {
  return CreateIconFromResourceEx(kestrune_icon_begin,
                                  static_cast<DWORD>(kestrune_icon_end - kestrune_icon_begin), TRUE,
                                  0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

}  // namespace app
