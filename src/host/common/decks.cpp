// Decks: pictures converted into a TAVELON.LIB of their own, completed with bundled icons, listed and played.
#include "host/common/decks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <system_error>

#include "host/common/game_directory.h"
#include "host/common/picture_file.h"
#include "host/common/picture_icon.h"
#include "host/common/png_writer.h"

namespace host::decks {
namespace fs = std::filesystem;

namespace {

using Record = std::array<std::uint8_t, picture::kRecordBytes>;

// This file makes a directory a deck: List and DeckLibrary pass over a directory without it. The
// deck's own pictures come first in it and the bundled icons after them, so the line count of the
// side file tells where the one ends and the other begins.
constexpr const char* kLibrary = "TAVELON.LIB";
// The files a deck shares with the bundled data, so that it is a game directory of its own.
constexpr std::array<const char*, 3> kShared{"TAVELON.NDX", "TAVELON.PFT", "TAVELON.PCZ"};

// Goes by the extension alone, in any case (Photo.JPG counts), and is asked only about what a
// folder holds; a file named as an input goes to the decoder whatever it is called.
bool IsPictureName(const fs::path& p) {
  std::string ext = p.extension().string();
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* known : {".png", ".jpg", ".jpeg", ".jpe", ".gif", ".bmp", ".webp"}) {
    if (ext == known) {
      return true;
    }
  }
  return false;
}

// The files to convert: named files as named, a folder's picture files in name order.
std::vector<fs::path> Files(const std::vector<fs::path>& inputs) {
  std::vector<fs::path> files;
  for (const fs::path& input : inputs) {
    std::error_code ec;
    // A path that is missing or cannot be examined is no directory either, so it stays in the list
    // and AddPictures reports it as it reports other files it cannot decode.
    if (!fs::is_directory(input, ec)) {
      files.push_back(input);
      continue;
    }
    std::vector<fs::path> found;
    // Only the folder's own level is taken: a subfolder is not a regular file and is passed over.
    for (const auto& entry : fs::directory_iterator(input, ec)) {
      std::error_code type_ec;
      if (entry.is_regular_file(type_ec) && IsPictureName(entry.path())) {
        found.push_back(entry.path());
      }
    }
    // Directory iteration has no set order, and the order here becomes the order of the records.
    // Sorting each folder by itself keeps the inputs in the order they were given.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// Reads whole records from the start, at most the number given; a short tail fails the read and is
// dropped, and a file that cannot be opened gives none. With 5 side lines and a library of 28
// records, a limit of 5 gives the deck's own pictures and leaves out the 23 icons after them.
std::vector<Record> ReadRecords(const fs::path& file, std::size_t most) {
  std::vector<Record> records;
  std::ifstream in(file, std::ios::binary);
  Record r;
  while (records.size() < most && in.read(reinterpret_cast<char*>(r.data()), static_cast<std::streamsize>(r.size()))) {
    records.push_back(r);
  }
  return records;
}

// The newline that ends the last line adds no empty line, so the number of lines is the number of
// pictures AddPictures wrote.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Writes the file whole under a name the program cannot see, then renames it in place.
bool WriteWhole(const fs::path& file, const std::string& content) {
  // The part file lies in the same directory, so the rename stays within one file system:
  // TAVELON.LIB is first written as .TAVELON.LIB.part.
  const fs::path part = file.parent_path() / ("." + file.filename().string() + ".part");
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    // The flush brings out a failure such as a full disk while it can still be reported; the
    // stream's destructor would swallow it. The stream is closed at the end of this block, before
    // the rename.
    if (!out.write(content.data(), static_cast<std::streamsize>(content.size())) || !out.flush()) {
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, file, ec);
  if (ec) {
    fs::remove(part, ec);
    return false;
  }
  return true;
}

std::string Percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", share * 100);
  return text;
}

// The line a nearly symmetric icon is kept with.
std::string SymmetryWarning(const std::string& name, const picture::Icon& icon) {
  // The order must be that of turned_differences, since one index serves both. Differences of
  // 0.08, 0.03 and 0.05 name the mirror image, with 3%; on a tie the earlier one is named.
  static constexpr std::array<const char*, 3> kCopies{"upside-down copy", "mirror image", "half-turn"};
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < 3; ++i) {
    if (icon.turned_differences[i] < icon.turned_differences[nearest]) {
      nearest = i;
    }
  }
  return "tavelon: " + name + ": kept, but its card is nearly its own " + kCopies[nearest] + " (" +
         Percent(icon.turned_differences[nearest]) + " of pixels differ): hard to tell apart in the symmetric games";
}

}  // namespace

// The name becomes one directory under decks. Dots and separators are not let through, so names
// such as .. or a/b fail.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 32) {
    return false;
  }
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; });
}

fs::path DecksDirectory() {
  const fs::path data = PlayerDataDirectory();
  // An empty base must stay empty: joined with "decks" it would become a relative path in the
  // current directory.
  return data.empty() ? data : data / "decks";
}

// The name is joined as it is; MakeDeck and DeckLibrary check it with ValidName first.
fs::path DeckDirectory(const std::string& name) {
  const fs::path decks = DecksDirectory();
  return decks.empty() ? decks : decks / name;
}

std::vector<Deck> List() {
  std::vector<Deck> decks;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(DecksDirectory(), ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code size_ec;
    // The size also serves as the test for a library: an error here means the entry is not a deck.
    // A decks directory that cannot be opened gives an empty list.
    const std::uintmax_t size = fs::file_size(entry.path() / kLibrary, size_ec);
    if (!ValidName(name) || size_ec) {
      continue;
    }
    decks.push_back({name, static_cast<int>(ReadLines(entry.path() / kPicturesFile).size()),
                     static_cast<int>(size / picture::kRecordBytes)});
  }
  std::sort(decks.begin(), decks.end(), [](const Deck& a, const Deck& b) { return a.name < b.name; });
  return decks;
}

// Works in memory first: loads the deck unless fresh, converts each input, then adds bundled
// icons. Both checks that can turn the deck down come before the first write, so a refusal there
// leaves the directory untouched.
Outcome AddPictures(const fs::path& dir, const std::vector<fs::path>& inputs, bool fresh, const fs::path& bundled,
                    const Report& report) {
  Outcome outcome;
  const auto tell = [&report](const std::string& line) {
    if (report.tell) report.tell(line);
  };
  // The deck as it is: its own pictures are the first records, one line of the side file each.
  std::vector<std::string> names;
  std::vector<Record> own;
  if (!fresh) {
    names = ReadLines(dir / kPicturesFile);
    own = ReadRecords(dir / kLibrary, names.size());
    // names[i] and own[i] must speak of the same picture. With 5 lines but only 3 records, the
    // last 2 names go.
    names.resize(own.size());
  }
  // Sameness is judged on the converted record, not on the file: two different photos that give
  // the same icon count as one.
  std::set<Record> kept(own.begin(), own.end());
  const std::vector<fs::path> files = Files(inputs);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    const std::string shown = file.string();
    picture::Rgba decoded;
    std::string why;
    if (!picture::DecodeFile(file, decoded, why)) {
      tell("tavelon: " + shown + ": " + why + "; left out");
      ++outcome.refused;
    } else {
      const picture::Icon icon = picture::Convert(decoded);
      // The insert both tests and remembers: it fails for a record of the earlier deck as well as
      // for one from this run.
      if (!kept.insert(icon.record).second) {
        tell("tavelon: " + shown + ": the same card as a picture already in the deck; kept once");
        ++outcome.same;
      } else {
        if (icon.nearly_symmetric) {
          tell(SymmetryWarning(shown, icon));
        }
        own.push_back(icon.record);
        std::string line = fs::absolute(file).lexically_normal().string();
        // A newline in a file name would make two lines of one picture and shift every later name
        // off its record.
        std::replace(line.begin(), line.end(), '\n', '?');
        names.push_back(line);
        ++outcome.converted;
      }
    }
    // Called for refused and repeated files too, so the last call has done equal to all, on which
    // MakeDeck clears its counter.
    if (report.progress) report.progress(i + 1, files.size(), shown);
  }
  outcome.pictures = static_cast<int>(own.size());
  // A deck that already has pictures goes on even when nothing new was converted, and is written
  // again.
  if (outcome.converted == 0 && (fresh || own.empty())) {
    outcome.error = files.empty() ? "no picture files given" : "no picture could be read";
    return outcome;
  }
  // Completed to the least the program plays with by bundled icons unlike the deck's.
  std::string library;
  for (const Record& r : own) {
    library.append(r.begin(), r.end());
  }
  const std::vector<Record> bundled_records = ReadRecords(bundled / kLibrary, 1024);
  for (const Record& r : bundled_records) {
    // 10 pictures take up to 18 bundled icons to reach 28; a deck of 28 or more takes none.
    if (outcome.pictures + outcome.completed >= kLeastRecords) {
      break;
    }
    if (kept.count(r) == 0) {
      library.append(r.begin(), r.end());
      ++outcome.completed;
    }
  }
  if (outcome.pictures + outcome.completed < kLeastRecords) {
    outcome.error = "too few pictures, and no bundled library to complete them from";
    return outcome;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string side;
  for (const std::string& n : names) {
    side += n + "\n";
  }
  // The library last: a deck is read by its library, and the side file then names its pictures.
  if (!WriteWhole(dir / kPicturesFile, side) || !WriteWhole(dir / kLibrary, library)) {
    outcome.error = "cannot write the deck in " + dir.string();
    return outcome;
  }
  for (const char* shared : kShared) {
    std::error_code copy_ec;
    fs::copy_file(bundled / shared, dir / shared, fs::copy_options::overwrite_existing, copy_ec);
  }
  outcome.written = true;
  return outcome;
}

// For 10 pictures, 1 same, 2 refused and 18 completed, deck cats reads: "deck cats: 10 pictures, 1
// the same as another (kept once), 2 files left out; completed with 18 bundled icons to the 28
// cards a game needs". The picture count includes those from earlier additions.
std::string Summary(const std::string& name, const Outcome& o) {
  if (!o.written) {
    return "tavelon: deck " + name + " not written: " + o.error;
  }
  std::string line = "deck " + name + ": " + std::to_string(o.pictures) + " picture" + (o.pictures == 1 ? "" : "s");
  if (o.same > 0) {
    line += ", " + std::to_string(o.same) + " the same as another (kept once)";
  }
  if (o.refused > 0) {
    line += ", " + std::to_string(o.refused) + " file" + (o.refused == 1 ? "" : "s") + " left out";
  }
  if (o.completed > 0) {
    line += "; completed with " + std::to_string(o.completed) + " bundled icon" + (o.completed == 1 ? "" : "s") +
            " to the " + std::to_string(kLeastRecords) + " cards a game needs";
  }
  return line;
}

bool WriteContactSheet(const fs::path& dir, const fs::path& png) {
  const std::size_t count = ReadLines(dir / kPicturesFile).size();
  const std::vector<Record> records = ReadRecords(dir / kLibrary, count);
  constexpr int kColumns = 7, kCard = 64, kGap = 8;
  // Rounds up, so 15 pictures take 3 rows; an empty deck still gets one, drawn as bare background.
  const int rows = std::max<int>(1, static_cast<int>((records.size() + kColumns - 1) / kColumns));
  platform::Frame frame;
  // One gap leads and one follows each card: 8 + 7 * 72 makes 512 pixels across, and 3 rows make
  // 224 down.
  frame.width = kGap + kColumns * (kCard + kGap);
  frame.height = kGap + rows * (kCard + kGap);
  frame.rgb.assign(static_cast<std::size_t>(frame.width * frame.height), 0xAAAAAA);
  for (std::size_t n = 0; n < records.size(); ++n) {
    const auto pixels = picture::PixelsOf(records[n]);
    const int left = kGap + static_cast<int>(n % kColumns) * (kCard + kGap);
    const int top = kGap + static_cast<int>(n / kColumns) * (kCard + kGap);
    for (int y = 0; y < kCard; ++y) {
      for (int x = 0; x < kCard; ++x) {
        // Halving both coordinates draws each icon pixel as a 2 by 2 block: card pixel x 5, y 3
        // takes column 2 of row 1.
        frame.rgb[static_cast<std::size_t>((top + y) * frame.width + left + x)] =
            picture::kIconColours[pixels[static_cast<std::size_t>((y / 2) * picture::kIconSide + x / 2)]];
      }
    }
  }
  return WritePng(frame, png.string());
}

// Gives 2 for a bad name, before any file is touched. A contact sheet that cannot be written gives
// 1 although the deck is by then in place.
int MakeDeck(const std::string& name, const std::vector<std::string>& inputs, const fs::path& bundled,
             const std::string& sheet, std::ostream& out, std::ostream& err, bool terminal) {
  if (!ValidName(name)) {
    err << "tavelon: --make-deck: a deck's name is 1 to 32 letters, digits, - and _, not " << name << "\n";
    return 2;
  }
  const fs::path dir = DeckDirectory(name);
  if (dir.empty()) {
    err << "tavelon: neither an absolute XDG_DATA_HOME nor HOME is set: no place for decks\n";
    return 1;
  }
  // Shared by both callbacks: true while an unfinished counter stands on the terminal line. A
  // message must erase it first, or its text would run on from the counter.
  bool progress_shown = false;
  Report report;
  report.tell = [&](const std::string& line) {
    if (progress_shown) {
      err << "\r\033[K";
      progress_shown = false;
    }
    err << line << "\n";
  };
  if (terminal) {
    // A line that counts the files on a terminal, for a folder of many photos.
    report.progress = [&](std::size_t done, std::size_t all, const std::string&) {
      if (all < 2) return;
      err << "\rconverting " << done << " of " << all << " pictures" << std::flush;
      // False at the last file, because the next line wipes the counter itself.
      progress_shown = done < all;
      if (done == all) err << "\r\033[K" << std::flush;
    };
  }
  const std::vector<fs::path> paths(inputs.begin(), inputs.end());
  const Outcome outcome = AddPictures(dir, paths, true, bundled, report);
  if (!outcome.written) {
    err << Summary(name, outcome) << "\n";
    return 1;
  }
  out << Summary(name, outcome) << "\n";
  out << "play it with: tavelon --deck " << name << "\n";
  if (!sheet.empty() && !WriteContactSheet(dir, sheet)) {
    err << "tavelon: cannot write the contact sheet " << sheet << "\n";
    return 1;
  }
  return 0;
}

int PrintDecks(std::ostream& out) {
  const std::vector<Deck> decks = List();
  if (decks.empty()) {
    out << "no decks yet (make one with: tavelon --make-deck NAME PICTURE|FOLDER...)\n";
    return 0;
  }
  for (const Deck& d : decks) {
    out << d.name << "\t" << d.pictures << " picture" << (d.pictures == 1 ? "" : "s");
    // Only the surplus over the player's pictures is bundled: 10 pictures in 28 records print 18
    // icons, while 30 in 30 print none.
    if (d.records > d.pictures) {
      out << " and " << d.records - d.pictures << " bundled icon" << (d.records - d.pictures == 1 ? "" : "s");
    }
    out << "\n";
  }
  return 0;
}

fs::path DeckLibrary(const std::string& name, std::string& error) {
  if (!ValidName(name)) {
    error = "tavelon: --deck: no deck can be named " + name;
    return {};
  }
  const fs::path library = DeckDirectory(name) / kLibrary;
  std::error_code ec;
  // Without a data home the path is the bare library name, with no parent; the first test keeps a
  // library in the current directory from being taken for the deck.
  if (library.parent_path().empty() || !fs::is_regular_file(library, ec)) {
    error = "tavelon: no deck " + name + " (tavelon --decks lists them)";
    return {};
  }
  return library;
}

}  // namespace host::decks
