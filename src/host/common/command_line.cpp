// Host options and program parameters from the process arguments.
#include "host/common/command_line.h"

#include <array>
#include <cctype>
#include <charconv>

namespace host {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 11> kAdapters{{
    {"none", 0},
    {"cga", 1},
    {"mcga", 2},
    {"ega", 3},
    {"ega64", 4},
    {"egamono", 5},
    {"ibm8514", 6},
    {"hercules", 7},
    {"att400", 8},
    {"vga", 9},
    {"pc3270", 10},
}};

bool ParseNumber(const std::string& text, int base, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Two decimal digits each (no sign): hour below 24, minute and second below 60.
bool ValidClock(const std::string& text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return false;
  }
  const auto field = [&text](std::size_t at) {
    const bool digits = std::isdigit(static_cast<unsigned char>(text[at])) != 0 &&
                        std::isdigit(static_cast<unsigned char>(text[at + 1])) != 0;
    return digits ? (text[at] - '0') * 10 + (text[at + 1] - '0') : -1;
  };
  const int h = field(0), m = field(3), s = field(6), hh = field(9);
  return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60 && hh >= 0;
}

}  // namespace

std::optional<int> AdapterCode(const std::string& name) {
  std::string lower;
  for (const char c : name) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const auto& [n, code] : kAdapters) {
    if (n == lower) {
      return code;
    }
  }
  return std::nullopt;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_done || a.rfind("--", 0) != 0) {
      o.parameters.push_back(a);
      continue;
    }
    if (a == "--") {
      options_done = true;
      continue;
    }
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = "tavelon: option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--dir") {
      if (!value(v)) return result;
      o.drives.emplace_back('C', v);
    } else if (a == "--drive") {
      if (!value(v)) return result;
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
        result.error = "tavelon: --drive wants L=DIR, not " + v;
        return result;
      }
      o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))), v.substr(2));
    } else if (a == "--start-dir") {
      if (!value(o.start_dir)) return result;
    } else if (a == "--adapter") {
      if (!value(v)) return result;
      if (!AdapterCode(v)) {
        result.error = "tavelon: unknown adapter " + v;
        return result;
      }
      o.adapter = v;
    } else if (a == "--no-mouse") {
      o.no_mouse = true;
    } else if (a == "--insert") {
      o.insert = true;
    } else if (a == "--attr") {
      if (!value(v)) return result;
      if (!ParseNumber(v, 16, o.attr) || o.attr < 0 || o.attr > 0xFF) {
        result.error = "tavelon: --attr wants a hexadecimal byte, not " + v;
        return result;
      }
    } else if (a == "--clock") {
      if (!value(o.clock)) return result;
      if (!ValidClock(o.clock)) {
        result.error = "tavelon: --clock wants HH:MM:SS.hh, not " + o.clock;
        return result;
      }
    } else if (a == "--speed") {
      if (!value(o.speed)) return result;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      if (!value(o.script)) return result;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scale") {
      if (!value(v)) return result;
      if (!ParseNumber(v, 10, o.scale) || o.scale < 1 || o.scale > 16) {
        result.error = "tavelon: --scale wants a number from 1 to 16, not " + v;
        return result;
      }
    } else if (a == "--square-pixels") {
      o.square_pixels = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--renderer") {
      if (!value(o.renderer)) return result;
      if (o.renderer != "gpu" && o.renderer != "software") {
        result.error = "tavelon: --renderer wants gpu or software, not " + o.renderer;
        return result;
      }
    } else if (a == "--flashing") {
      if (!value(o.flashing)) return result;
      if (o.flashing != "calm" && o.flashing != "period") {
        result.error = "tavelon: --flashing wants calm or period, not " + o.flashing;
        return result;
      }
    } else if (a == "--record") {
      if (!value(o.record)) return result;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      result.error = "tavelon: unknown option " + a + " (try --help)";
      return result;
    }
  }
  return result;
}

std::string HelpText() {
  return "Usage: tavelon [HOST OPTIONS] [--] [PROGRAM PARAMETERS]\n"
         "\n"
         "TAVELON, a memory card game for the PC, on an emulated PC.\n"
         "\n"
         "Program parameters (as on DOS): /DEMO slideshow of the icon library, /USER slideshow\n"
         "of the user library, !ICO import the .ICO files of the game directory, /FR /GR language,\n"
         "/CGA /EGA /VGA adapter, /? show the start picture and leave.\n"
         "\n"
         "Host options:\n"
         "  --dir DIR            mount DIR as drive C: (the game directory)\n"
         "  --drive L=DIR        mount DIR as drive L:, repeatable\n"
         "  --start-dir PATH     DOS directory the program starts in (default C:\\)\n"
         "  --adapter NAME       adapter the detection finds: vga (default), ega, ega64, egamono,\n"
         "                       cga, mcga, hercules, att400, ibm8514, pc3270, none\n"
         "  --no-mouse           no mouse driver\n"
         "  --insert             the Insert state is on at start\n"
         "  --attr HEX           text attribute under the cursor at start (default 07)\n"
         "  --clock HH:MM:SS.hh  DOS time of day at start (default 12:00:00.00)\n"
         "  --speed NAME|FACTOR  machine speed: default, xt, fast, or a factor (2 = twice as fast)\n"
         "  --headless           no window or sound; automation protocol on stdin/stdout\n"
         "  --script FILE        run the automation commands of FILE\n"
         "  --fullscreen         start in full screen (Alt+Enter toggles)\n"
         "  --scale N            window at N times the game screen\n"
         "  --square-pixels      do not stretch the picture to the 4:3 shape\n"
         "  --mute               no sound\n"
         "  --renderer NAME      how the window draws: software (default; the picture scaled on the\n"
         "                       CPU into the window, no GL context, lightest) or gpu (the graphics\n"
         "                       card's renderer, for very large full screens)\n"
         "  --flashing MODE      full-screen colour changes: calm (default; at most three a second)\n"
         "                       or period (every one, as on the PC: the start picture strobes, a\n"
         "                       risk for people with photosensitive epilepsy)\n"
         "  --record FILE        write the run's keys, mouse and waits to FILE as automation commands;\n"
         "                       --script FILE with the same --clock replays the same game\n"
         "  --help, --version    print and exit\n";
}

}  // namespace host
