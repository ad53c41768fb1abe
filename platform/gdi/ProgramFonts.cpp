// The faces the program draws with: fontconfig holds only the DejaVu faces the program
// installs with itself, whatever else the machine has, so a page, a window or a printout
// lays out alike on every machine.
#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>

#include "platform/base/Base.h"
#include "platform/gdi/CairoAccess.h"

namespace platform {
namespace {

// The faces of the one font package the program depends on. Only these: a folder of
// faces holds more where other packages of the same family are installed, and an oblique
// face there would draw italic text otherwise than the program's own slanted face.
constexpr const char* kFaces[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",  "DejaVuSansMono.ttf",
                                  "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};

// Every family a page or a window names (Tahoma, Arial, sans-serif...) becomes DejaVu Sans
// unless it names a serif or fixed face. Rendering as the desktop's usual settings have it:
// slight hinting, smoothing, small sizes unhinted, and slanted or emboldened faces made up
// for the styles the faces lack. The files never change while the program runs: no rescan.
constexpr const char kConfiguration[] = R"(<?xml version="1.0"?>
<fontconfig>
  <config><rescan><int>0</int></rescan></config>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="font">
    <test name="pixelsize" compare="less"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

// Makes the configuration the process's own; false, with nothing changed, when a face or
// the configuration is missing (fontconfig then keeps the machine's, so text still shows).
bool InstallConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (!config) return false;
  bool ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcTrue);
  for (const char* face : kFaces) {
    const std::string path = std::string(SLATEWAY_FONT_FOLDER) + "/" + face;
    ok = ok && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
  }
  ok = ok && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
  FcConfigDestroy(config);  // the current configuration keeps a reference of its own
  return ok;
}

}  // namespace

void UseProgramFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!InstallConfiguration())
      OutputDebugStringW(u"The program's own faces are missing; text is drawn with the machine's fonts\n");
  });
}

}  // namespace platform
