// Host options and program parameters from the process arguments.
#include "host/common/command_line.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "host/common/results_file.h"

#include "host/common/gamepad.h"
#include "platform/graphics_library.h"

namespace host {
namespace {

// The driver codes the detection gives; "none" is no adapter at all, the code 0 that asks for detection.
constexpr std::array<std::pair<std::string_view, int>, 11> kAdapters{{
    {"none", bgi::kDetect},
    {"cga", bgi::kCGA},
    {"mcga", bgi::kMCGA},
    {"ega", bgi::kEGA},
    {"ega64", bgi::kEGA64},
    {"egamono", bgi::kEGAMono},
    {"ibm8514", bgi::kIBM8514},
    {"hercules", bgi::kHercMono},
    {"att400", bgi::kATT400},
    {"vga", bgi::kVGA},
    {"pc3270", bgi::kPC3270},
}};

// The driver code an adapter's name (any letter case) stands for.
std::optional<int> AdapterCode(const std::string& name) {
  // The name is lowered on a copy so that "VGA" matches the table's "vga". The cast to unsigned
  // char is needed because tolower is undefined for a negative char, which a byte above 127 can
  // be.
  std::string lower;
  for (const char c : name) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const auto& [n, code] : kAdapters) {
    if (n == lower) {
      return code;
    }
  }
  // An empty optional, not 0, means an unknown name: 0 is a real result, the one "none" gives.
  return std::nullopt;
}

// True only when the whole text is one number in the given base that fits an int. from_chars takes
// a minus sign but no leading space, plus sign or 0x prefix, so in base 16 "1F" gives 31 while
// "0x1F" stops at the x and fails. On "12x" value is already set to 12 when false comes back, so
// callers must go by the result and not by value.
bool ParseNumber(const std::string& text, int base, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// HH:MM:SS.hh, two decimal digits each (no sign): hour below 24, minute and second below 60.
std::optional<dos::TimeOfDay> ParseClock(const std::string& text) {
  // The length is tested first: the fixed positions read here and in field, up to index 10, exist
  // only in a text of exactly 11 characters.
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  // Reads the two digits at a position, "09" giving 9, and returns -1 when either character is not
  // a digit. The checks below zero further down therefore catch bad characters, not negative
  // numbers.
  const auto field = [&text](std::size_t at) {
    const bool digits = std::isdigit(static_cast<unsigned char>(text[at])) != 0 &&
                        std::isdigit(static_cast<unsigned char>(text[at + 1])) != 0;
    return digits ? (text[at] - '0') * 10 + (text[at + 1] - '0') : -1;
  };
  const dos::TimeOfDay t{field(0), field(3), field(6), field(9)};
  // The hundredths need no upper limit, since two digits cannot exceed 99.
  if (t.hour < 0 || t.hour >= 24 || t.minute < 0 || t.minute >= 60 || t.second < 0 || t.second >= 60 ||
      t.hundredths < 0) {
    return std::nullopt;
  }
  return t;
}

// --players: a count (1 or 2) or one or two names, comma-separated.
std::string ParsePlayers(Options& o, const std::string& v) {
  // A bare 1 or 2 is a count, never a name. For 1 the list stays empty, which stands for a game of
  // one, so a later --players 1 also undoes names given earlier.
  if (v == "1" || v == "2") {
    o.players.clear();
    if (v == "2") o.players = {"Player 1", "Player 2"};
    return {};
  }
  std::vector<std::string> names;
  // The loop runs while at <= v.size(), so the piece after a last comma counts as a name too.
  // "Ann," has size 4: the comma at 3 ends "Ann", at becomes 4, and one more turn adds an empty
  // name, which then goes through the name check instead of being dropped.
  for (std::size_t at = 0; at <= v.size();) {
    const std::size_t comma = std::min(v.find(',', at), v.size());
    names.push_back(v.substr(at, comma - at));
    at = comma + 1;
  }
  for (const auto& name : names) {
    if (!results::ValidPlayerName(name)) {
      return "--players wants 1, 2 or names of 1 to 20 characters without , : or =, not " + v;
    }
  }
  // One name passes here although it is enough only against the computer: --opponent may still
  // follow on the command line, so ParseCommandLine decides that after its loop.
  if (names.size() > 2 || (names.size() == 2 && names[0] == names[1])) {
    return "--players wants two different names, not " + v;
  }
  o.players = std::move(names);
  return {};
}

// One host option. A row with a value takes the next argument. A switch
// sets its flag, a plain value is kept in its text; otherwise apply checks
// the value, sets the options and returns what is wrong (after "tavelon: "),
// or "".
struct OptionRow {
  std::string_view name;        // "--dir"
  // Being non-empty is what makes ParseCommandLine consume the next argument, so a row with text
  // or apply needs it even if only for that.
  std::string_view value = {};  // as --help names it ("DIR"); empty for a switch
  std::string_view usage;       // --help's text; each '\n' starts an indented line
  // Called without a null test when flag and text are both null, so a row that sets neither must
  // have it.
  std::string (*apply)(Options& o, const std::string& value) = nullptr;
  // A pointer to a member names the field without an object, which lets the constant table serve
  // whichever Options is being filled.
  bool Options::*flag = nullptr;
  std::string Options::*text = nullptr;
};

// The order of the rows is the order of the help text. A new option needs its row here, and its
// name in kRunOptions as well if a resumed run must get it back from the journal.
constexpr OptionRow kOptions[] = {
    {"--dir", "DIR", "mount DIR as drive C: (the game directory)",
     [](Options& o, const std::string& v) {
       // Adds the same entry as --drive C=DIR would. Entries are appended, so a repeated letter
       // stays in the list in the order given.
       o.drives.emplace_back('C', v);
       return std::string();
     }},
    {"--drive", "L=DIR", "mount DIR as drive L:, repeatable",
     [](Options& o, const std::string& v) {
       // The length test comes first because it guards v[1], and it also demands at least one
       // character of directory. "d=/games" becomes the pair 'D' and "/games".
       if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
         return "--drive wants L=DIR, not " + v;
       }
       o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))), v.substr(2));
       return std::string();
     }},
    {.name = "--start-dir",
     .value = "PATH",
     .usage = "DOS directory the program starts in (default C:\\)",
     .text = &Options::start_dir},
    {"--adapter", "NAME",
     "adapter the detection finds: vga (default), ega, ega64, egamono,\n"
     "cga, mcga, hercules, att400, ibm8514, pc3270, none",
     [](Options& o, const std::string& v) {
       const auto code = AdapterCode(v);
       // Tests whether a code was found, not its value, so that the 0 of "none" is accepted.
       if (!code) {
         return "unknown adapter " + v;
       }
       o.adapter = *code;
       return std::string();
     }},
    {.name = "--no-mouse", .usage = "no mouse driver", .flag = &Options::no_mouse},
    {.name = "--assist",
     .usage = "helps for today's players: every click counts; the arrows, Home and End\n"
              "move the hand between cards or menu options, Enter or Space click there;\n"
              "a click goes on where only keys would (left Enter, right Escape)",
     .flag = &Options::assist},
    {.name = "--insert", .usage = "the Insert state is on at start", .flag = &Options::insert},
    {"--attr", "HEX", "text attribute under the cursor at start (default 07)",
     [](Options& o, const std::string& v) {
       // The number is stored before its range is checked: a refused "1FF" leaves 511 in attr, and
       // only the error returned tells the caller not to use it.
       if (!ParseNumber(v, 16, o.attr) || o.attr < 0 || o.attr > 0xFF) {
         return "--attr wants a hexadecimal byte, not " + v;
       }
       return std::string();
     }},
    {"--clock", "HH:MM:SS.hh", "DOS time of day at start (default 12:00:00.00)",
     [](Options& o, const std::string& v) {
       const auto clock = ParseClock(v);
       if (!clock) {
         return "--clock wants HH:MM:SS.hh, not " + v;
       }
       o.clock = *clock;
       return std::string();
     }},
    {.name = "--speed",
     .value = "NAME|FACTOR",
     .usage = "machine speed: default, xt, fast, or a factor (2 = twice as fast)",
     .text = &Options::speed},
    {.name = "--headless",
     .usage = "no window or sound; automation protocol on stdin/stdout",
     .flag = &Options::headless},
    {.name = "--script", .value = "FILE", .usage = "run the automation commands of FILE", .text = &Options::script},
    {.name = "--fullscreen", .usage = "start in full screen (Alt+Enter toggles)", .flag = &Options::fullscreen},
    {"--scale", "N", "window at N times the game screen",
     [](Options& o, const std::string& v) {
       // The range starts at 1 because 0 is the field's default, meaning fit the window, and is
       // had by leaving the option out.
       if (!ParseNumber(v, 10, o.scale) || o.scale < 1 || o.scale > 16) {
         return "--scale wants a number from 1 to 16, not " + v;
       }
       return std::string();
     }},
    {.name = "--square-pixels",
     .usage = "do not stretch the picture to the 4:3 shape",
     .flag = &Options::square_pixels},
    {.name = "--mute", .usage = "no sound", .flag = &Options::mute},
    {"--renderer", "NAME",
     "how the window draws: software (default; the picture scaled on the\n"
     "CPU into the window, no GL context, lightest) or gpu (the graphics\n"
     "card's renderer, for very large full screens)",
     [](Options& o, const std::string& v) {
       if (v != "gpu" && v != "software") {
         return "--renderer wants gpu or software, not " + v;
       }
       o.renderer = v;
       return std::string();
     }},
    {"--flashing", "MODE",
     "full-screen colour changes: calm (default; at most one a second)\n"
     "or period (every one, as on the PC: the start picture strobes, a\n"
     "risk for people with photosensitive epilepsy)",
     [](Options& o, const std::string& v) {
       if (v != "calm" && v != "period") {
         return "--flashing wants calm or period, not " + v;
       }
       o.flashing = v == "period" ? Flashing::kPeriod : Flashing::kCalm;
       return std::string();
     }},
    {.name = "--record",
     .value = "FILE",
     .usage = "write the run's keys, mouse and waits to FILE as automation commands;\n"
              "--script FILE with the same --clock replays the same game",
     .text = &Options::record},
    {"--results", "FILE",
     "add each finished game to FILE (the window: results.tsv of the game's\n"
     "data directory; headless: only with this option)",
     [](Options& o, const std::string& v) {
       // An empty name is refused because an empty results field already means that the option was
       // not given.
       if (v.empty()) {
         return std::string("--results wants a file name");
       }
       o.results = v;
       return std::string();
     }},
    {.name = "--stats",
     .usage = "print the results per variant (of --results FILE, or the window's) and exit",
     .flag = &Options::stats},
    {"--make-deck", "NAME PICTURE|FOLDER...",
     "make the deck NAME of your own pictures (PNG, JPEG, GIF, BMP, WebP; a\n"
     "folder's in name order), every argument after NAME, and exit",
     [](Options& o, const std::string& v) {
       // Keeps the deck's name only; ParseCommandLine collects the pictures itself, as apply sees
       // no argument beyond its value.
       o.make_deck = v;
       return std::string();
     }},
    {.name = "--sheet",
     .value = "FILE",
     .usage = "before --make-deck: write the deck's cards to FILE (PNG)",
     .text = &Options::sheet},
    {.name = "--decks", .usage = "list your decks and exit", .flag = &Options::decks},
    {.name = "--deck",
     .value = "NAME",
     .usage = "deal the cards from your deck NAME (the program reads its library)",
     .text = &Options::deck},
    {.name = "--resume",
     .usage = "resume the game left unfinished (a window or tab closed in a game,\n"
              "a crash): its journal replayed, it goes on where it was",
     .flag = &Options::resume},
    {"--journal", "FILE",
     "keep the run's journal in FILE (the window: journal.txt of\n"
     "$XDG_STATE_HOME/tavelon; headless or a script: only with this option)",
     [](Options& o, const std::string& v) {
       if (v.empty()) {
         return std::string("--journal wants a file name");
       }
       o.journal = v;
       return std::string();
     }},
    {"--players", "N|A,B",
     "a game of two taking turns: 2, or the two names (Ann,Bob); a player who\n"
     "finds a group plays again (default 1: the game alone)",
     [](Options& o, const std::string& v) { return ParsePlayers(o, v); }},
    {"--opponent", "LEVEL",
     "the computer plays second: easy, fair or hard (how much it remembers of\n"
     "the cards it has seen); --players may name the first player alone",
     [](Options& o, const std::string& v) {
       if (v != "easy" && v != "fair" && v != "hard") {
         return "--opponent wants easy, fair or hard, not " + v;
       }
       o.opponent = v;
       return std::string();
     }},
    {"--opponent-seed", "N",
     "the seed of the computer's choices and pace (default: the start clock\n"
     "headless; else a fresh one, which --record notes)",
     [](Options& o, const std::string& v) {
       int seed = 0;
       // Negative seeds are refused because -1 in opponent_seed means that none was given. The
       // parse goes through an int, so a seed too large for one is refused as well.
       if (!ParseNumber(v, 10, seed) || seed < 0) {
         return "--opponent-seed wants a number from 0, not " + v;
       }
       o.opponent_seed = seed;
       return std::string();
     }},
    {.name = "--help", .usage = "print this text and exit", .flag = &Options::help},
    {.name = "--version", .usage = "print the version and exit", .flag = &Options::version},
};

// The options that set up the run: a journal keeps them, and a resumed run takes them from it.
constexpr std::string_view kRunOptions[] = {"--dir",    "--drive", "--start-dir", "--adapter", "--no-mouse", "--assist",
                                            "--insert", "--attr",  "--clock",     "--speed",   "--deck"};

// Only the exact full name matches, letter case included: "--dir=X" or a shortened name gives
// null, which the caller reports as unknown. The pointer leads into the constant table and stays
// valid.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

bool SetsUpTheRun(std::string_view option) {
  for (const std::string_view name : kRunOptions) {
    if (name == option) return true;
  }
  return false;
}

// Goes through the arguments once, left to right, and stops at the first error, leaving the
// options half filled, so error must be looked at before options. The first element is treated as
// an argument like the others, so the program's own name must not be in args.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The search from position 0 tests the prefix only. "/FR", and also "-x" with its single dash,
    // are thus program parameters and may stand between host options.
    if (options_done || a.rfind("--", 0) != 0) {
      o.parameters.push_back(a);
      continue;
    }
    // The first lone "--" is dropped; a second one reaches the test above with options_done set
    // and is kept as a parameter.
    if (a == "--") {
      options_done = true;
      continue;
    }
    const OptionRow* row = FindOption(a);
    if (row == nullptr) {
      result.error = "tavelon: unknown option " + a + " (try --help)";
      return result;
    }
    std::string value;
    if (!row->value.empty()) {
      if (i + 1 >= args.size()) {
        result.error = "tavelon: option " + a + " needs a value";
        return result;
      }
      // The next argument is taken whatever it looks like: in "--script --mute" the file name is
      // "--mute". The increment makes the loop skip it.
      value = args[++i];
    }
    // The name and its value are stored as separate words in the order given, so the list has the
    // form of a command line again. This happens before the value is checked, so after an error it
    // can end with the refused option.
    auto& words = SetsUpTheRun(a) ? o.run_words : o.other_words;
    words.push_back(a);
    if (!row->value.empty()) {
      words.push_back(value);
    }
    if (row->flag != nullptr) {
      o.*(row->flag) = true;
    } else if (row->text != nullptr) {
      o.*(row->text) = value;
    } else if (std::string error = row->apply(o, value); !error.empty()) {
      result.error = "tavelon: " + error;
      return result;
    }
    // Here i already stands on the deck's name, so the pictures begin at i + 1: in "--make-deck
    // Cats a.png --mute" both "a.png" and "--mute" are taken as pictures. That is why --sheet has
    // to come before. The return also passes over the check of players and opponent below.
    if (row->name == "--make-deck") {
      // Every argument after the deck's name is a picture or a folder, options or not.
      o.deck_pictures.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      if (o.deck_pictures.empty()) {
        result.error = "tavelon: --make-deck " + value + " wants pictures or folders after it";
      }
      return result;
    }
  }
  // One name alone is the first player of a game against the computer.
  if (o.players.size() == 1 && o.opponent.empty()) {
    result.error = "tavelon: --players wants two names (one only with --opponent)";
  } else if (o.players.size() == 2 && !o.opponent.empty()) {
    result.error = "tavelon: --opponent is the second player: give --players one name, or none";
  }
  return result;
}

std::string HelpText() {
  // Each option's text starts in this column, below the longest name and value.
  constexpr std::size_t kTextColumn = 23;
  std::string text =
      "Usage: tavelon [HOST OPTIONS] [--] [PROGRAM PARAMETERS]\n"
      "\n"
      "TAVELON, a memory card game for the PC, on an emulated PC.\n"
      "\n"
      "Program parameters (as on DOS): /DEMO slideshow of the icon library, /USER slideshow\n"
      "of the user library, !ICO import the .ICO files of the game directory, /FR /GR /EN\n"
      "language, /CGA /EGA /VGA adapter, /? leave at once (through the exit picture).\n"
      "\n"
      "Host options:\n";
  for (const OptionRow& row : kOptions) {
    // The text must start in column 23 after a gap of at least two spaces, so a name and value of
    // up to 21 characters share its line. "  --dir DIR" is 11 long and gets 12 spaces; "  --clock
    // HH:MM:SS.hh" is 21 long and gets 2.
    std::string line = "  " + std::string(row.name);
    if (!row.value.empty()) {
      line += " " + std::string(row.value);
    }
    // A name too long for the column gets its text on the next line.
    line += line.size() < kTextColumn - 1 ? std::string(kTextColumn - line.size(), ' ')
                                          : "\n" + std::string(kTextColumn, ' ');
    // Each line break inside a usage text is followed by the same indent, so the table's texts
    // hold no padding of their own.
    for (const char c : row.usage) {
      line += c;
      if (c == '\n') {
        line += std::string(kTextColumn, ' ');
      }
    }
    text += line + "\n";
  }
  return text + "\n" + pad::HelpText();
}

}  // namespace host
