// Icon library files: the open library, its record count, the title icons, appending to the user library.
#include "library/library_files.h"

#include <algorithm>
#include <limits>

#include "graphics/language.h"
#include "platform/system.h"
#include "toolkit/message_screen.h"

DataFile LibraryFile{};
std::string LibraryName;
bool LibraryOpen = false;
std::int16_t ImageCount = 0;

namespace {

constexpr std::string_view kTitleIconsName = "TAVELON.NDX";
constexpr std::string_view kUserLibraryName = "TAVELON.USR";
// Before the configuration the language is still the default, French.
constexpr PerLanguage<NamedMessage> kAbsent = {
    {{"Fichier ", " absent !"}, {"Fichier ", " absent !"}, {"File ", " missing !"}}};

[[noreturn]] void ReportAbsent(std::string_view name) {
  ShowMessage(0, NamedText(kAbsent, std::string(name)));
  sys::Halt(1);
}

}  // namespace

void OpenLibrary() {
  if (OpenDataFile(LibraryFile, LibraryName, "OLD") != 0) {
    ReportAbsent(LibraryName);
  }
  LibraryOpen = true;
  // Record numbers are 16-bit: a larger file offers the first 32767 records.
  const std::uint32_t records = DataFileSize(LibraryFile) / IconRecordSize;
  ImageCount = static_cast<std::int16_t>(
      std::min<std::uint32_t>(records, static_cast<std::uint32_t>(std::numeric_limits<std::int16_t>::max())));
  if (ImageCount < 1) {
    sys::Halt(1);
  }
}

void OpenTitleIcons() {
  if (LibraryOpen) {
    CloseDataFile(LibraryFile);
  }
  LibraryOpen = false;
  if (OpenDataFile(LibraryFile, kTitleIconsName, "OLD") != 0) {
    ReportAbsent(kTitleIconsName);
  }
}

void ReopenLibrary() {
  CloseDataFile(LibraryFile);
  if (OpenDataFile(LibraryFile, LibraryName, "OLD") != 0) {
    ReportAbsent(LibraryName);
  }
  LibraryOpen = true;
}

void AppendUserIcon(const IconRecord& record) {
  DataFile user{};
  if (OpenDataFile(user, kUserLibraryName, "UPDATE") != 0 && OpenDataFile(user, kUserLibraryName, "NEW") != 0) {
    ShowMessage(0, "Pb. creation TAVELON.USR");
    sys::Halt(1);
  }
  // At the exact end, even when the file does not hold whole records.
  const std::uint32_t end = DataFileSize(user);
  SeekDataFile(user, end);
  // A record goes in whole or not at all: what a full disk took of it is cut off again.
  if (const std::int16_t code = TryWriteBlock(user, record); code != 0) {
    SeekDataFile(user, end);
    TruncateDataFile(user);
    sys::RunError(code);
  }
  CloseDataFile(user);
}
