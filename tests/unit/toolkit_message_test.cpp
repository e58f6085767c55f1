// Tests of the toolkit's text boxes and message screen, cell by cell in the text buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/last_message.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start_settings.h"
#include "platform/video_bios.h"
#include "support/named_cases.h"
#include "toolkit/message_screen.h"
#include "toolkit_machine.h"

namespace {

using test_support::PrintTo;

// Checks the text boxes and the message screen by reading characters and attributes straight from
// the emulated text buffer. Drawing tests call the code and then compare cells. Message tests must
// look while the call is still blocked, so they either register an idle action that reads the
// screen and then presses a key, or queue the keys beforehand. A wait that no key ends runs into
// the base fixture's time limit and throws. StatusOf tells a call that returned (-1) from one that
// halted the program.
class MessageScreenTest : public program_test::Machine {
 protected:
  // Box pieces drawn as letters: F ╔, 7 ╗, L ╚, J ╝, - ═, | ║.
  static std::uint8_t BoxChar(char c) {
    // One letter stands for one cell byte (code page 437), so string index and screen column stay
    // in step; a box glyph typed in UTF-8 would take three bytes and shift the rest of the row.
    // Other characters stand for themselves.
    switch (c) {
      case 'F': return 0xC9;
      case '7': return 0xBB;
      case 'L': return 0xC8;
      case 'J': return 0xBC;
      case '-': return 0xCD;
      case '|': return 0xBA;
      default: return static_cast<std::uint8_t>(c);
    }
  }

  // Compares the top-left corner of the screen with a picture of characters
  // and one of attributes (one letter per attribute, per the legend).
  static void ExpectPicture(const std::vector<std::string>& chars, const std::vector<std::string>& attrs,
                            const std::vector<std::pair<char, std::uint8_t>>& legend) {
    // Both pictures need the same shape, since attrs is indexed with the positions of chars. An
    // attribute letter missing from the legend is not compared at all.
    for (std::size_t r = 0; r < chars.size(); ++r) {
      for (std::size_t c = 0; c < chars[r].size(); ++c) {
        const int col = static_cast<int>(c) + 1;
        const int row = static_cast<int>(r) + 1;
        EXPECT_EQ(CellChar(col, row), BoxChar(chars[r][c])) << "col " << col << " row " << row;
        for (const auto& [letter, attribute] : legend) {
          if (letter == attrs[r][c]) {
            EXPECT_EQ(CellAttr(col, row), attribute) << "col " << col << " row " << row;
          }
        }
      }
    }
  }
};

TEST_F(MessageScreenTest, DrawBoxFrameMarginAndShadow) {
  crt::TextMode80x25();
  crt::ClrScr();
  // The first four numbers are the inside of the box, columns 4-6 and rows 3-4. The frame lies one
  // cell outside (columns 3-7, rows 2-5), and a blank margin adds one more column on each side
  // (2-8). The shadow is shifted two columns right and one row down, so it shows in columns 9-10
  // and along row 6. Colours 15 on 1 give 0x1F; the shadow keeps foreground 15 on background 2,
  // 0x2F.
  DrawBox(4, 3, 6, 4, 15, 1, 2);
  ExpectPicture(
      {
          "            ",
          "  F---7     ",
          "  |   |     ",
          "  |   |     ",
          "  L---J     ",
          "            ",
          "            ",
      },
      {
          "............",
          ".bbbbbbb....",
          ".bbbbbbbss..",
          ".bbbbbbbss..",
          ".bbbbbbbss..",
          "...sssssss..",
          "............",
      },
      {{'.', 0x07}, {'b', 0x1F}, {'s', 0x2F}});
  // The cursor stays behind the last shadow cell; the colours are the box's.
  EXPECT_EQ(crt::WhereX(), 11);
  EXPECT_EQ(crt::WhereY(), 6);
  EXPECT_EQ(crt::TextAttr(), 0x1F);
}

TEST_F(MessageScreenTest, MessageScreenCellByCell) {
  bgi::ResetLibrary();
  bios::SetMode(0x10);  // called from graphics mode
  bool looked = false;
  // Runs at the first wait with an empty key buffer, when the message is fully drawn. The flag it
  // sets proves afterwards that these checks really ran.
  OnIdle([&] {
    looked = true;
    EXPECT_EQ(platform::Video().mode, 3);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool box = col >= 8 && col <= 71 && row >= 10 && row <= 16;
        const bool shadow = (col >= 72 && col <= 73 && row >= 11 && row <= 17) || (row == 17 && col >= 10 && col <= 73);
        // 0x77 has equal foreground and background, so whatever character a cell outside box and
        // shadow holds is invisible.
        const std::uint8_t attribute = box ? 0x4E : shadow ? 0x0E : 0x77;
        EXPECT_EQ(CellAttr(col, row), attribute) << "col " << col << " row " << row;
      }
    }
    // Index 7 is column 8: margin, corner at column 9, 60 line characters in columns 10-69, corner
    // at column 70, margin.
    EXPECT_EQ(RowText(10).substr(7, 64), " \xC9" + std::string(60, '\xCD') + "\xBB ");
    EXPECT_EQ(RowText(12).substr(7, 64), " \xBA" + std::string(60, ' ') + "\xBA ");
    EXPECT_EQ(RowText(16).substr(7, 64), " \xC8" + std::string(60, '\xCD') + "\xBC ");
    // 18 characters: from column 40 - 9 = 31.
    EXPECT_EQ(RowText(13).substr(30, 18), "Pb. INIT_TVNY) ok?");
    EXPECT_EQ(RowText(13).substr(9, 21), std::string(21, ' '));
    // The cursor waits hidden at column 1 of row 24.
    EXPECT_EQ(platform::Video().cursor_col + 1, 1);
    EXPECT_EQ(platform::Video().cursor_row + 1, 24);
    // Bit 5 (value 32) of the cursor start line switches the hardware cursor off.
    EXPECT_EQ(platform::Video().cursor_start, 32);
    Press(program_test::key::kEnter);
    Press(program_test::key::kLetterA);  // typed meanwhile: dropped at the end
  });
  // -1 means ShowMessage returned to its caller instead of halting.
  EXPECT_EQ(StatusOf([] { ShowMessage(0, "Pb. INIT_TVNY) ok?"); }), -1);
  EXPECT_TRUE(looked);
  // Back to a clean screen in the start-up colours, keys flushed, cursor still hidden.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(CellAttr(40, row), 0x07);
  }
  EXPECT_EQ(platform::keyboard::BufferedCount(), 0);
  EXPECT_FALSE(TextCursorVisible);
}

struct TextCase {
  const char* name;
  std::string text;
  // 0 means that no number is written; otherwise " : " and the number follow the text.
  std::int16_t number;
  int column;        // where the line starts on row 13
  std::string line;  // what is written there
};

class MessageTextTest : public MessageScreenTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MessageTextTest, LineIsCentredWithItsNumber) {
  const TextCase& c = GetParam();
  // Copied while the message is up, because the screen is blank again once ShowMessage returns.
  std::string row;
  OnIdle([&] {
    row = RowText(13);
    Press(program_test::key::kEscape);
  });
  ShowMessage(c.number, c.text);
  EXPECT_EQ(row.substr(static_cast<std::size_t>(c.column - 1), c.line.size()), c.line);
  // Nothing but blanks before it inside the frame.
  EXPECT_EQ(row.substr(9, static_cast<std::size_t>(c.column - 10)),
            std::string(static_cast<std::size_t>(c.column - 10), ' '));
  // The line as the host repeats it when the run fails.
  EXPECT_EQ(platform::LastMessage(), c.line.substr(0, c.line.find_last_not_of(' ') + 1));
}

// Only the text is centred, at column 40 minus half its length rounded down: 17 characters give 40
// - 8 = 32. A number moves the start five columns further left: 18 characters give 40 - 9 - 5 =
// 26. For the empty text the line is all blanks, so find_last_not_of gives npos, adding 1 wraps to
// 0, and the expected last message is empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTextTest,
    ::testing::Values(TextCase{"SeventeenNoNumber", "Nb_TVN = 27 icons", 0, 32, "Nb_TVN = 27 icons"},
                      TextCase{"EighteenWithNumber", "123456789012345678", 5, 26, "123456789012345678 : 5"},
                      TextCase{"Negative", "ab", -3, 34, "ab : -3"},
                      TextCase{"LibraryAbsent", "Fichier TAVELON.LIB absent !", 0, 26, "Fichier TAVELON.LIB absent !"},
                      TextCase{"Empty", "", 0, 40, "                              "}),
    test_support::CaseNames());

TEST_F(MessageScreenTest, OnlyEnterEscapeAndQuitKeysEndTheWait) {
  // Escape comes last because it is the one key here that ends the wait.
  for (const auto k : {program_test::key::kUp, program_test::key::kF1, program_test::key::kLetterA,
                       program_test::key::kInsert, program_test::key::kEscape}) {
    Press(k);
  }
  ShowMessage(0, "x");
  EXPECT_EQ(platform::keyboard::BufferedCount(), 0);
}

class MessageQuitTest : public MessageScreenTest, public ::testing::WithParamInterface<program_test::key::QuitKey> {};

TEST_P(MessageQuitTest, AQuitKeyEndsWithCodeThree) {
  // Needed before the quit key: start-up installs the exit procedure and resets ToolkitExitCode to
  // 0, so the 3 seen below comes from this run.
  StartToolkit();
  Press(program_test::key::kLetterA);
  Press(GetParam().word);
  // Were the quit key passed over, this Enter would end the message normally and the status would
  // be -1 instead of 3.
  Press(program_test::key::kEnter);
  EXPECT_EQ(StatusOf([] { ShowMessage(0, "Fichier TAVELON.LIB absent !"); }), 3);
  EXPECT_EQ(ToolkitExitCode, 3);
  EXPECT_EQ(RowText(13), std::string(80, ' '));
  EXPECT_EQ(crt::TextAttr(), 0x07);
}

INSTANTIATE_TEST_SUITE_P(QuitKeys, MessageQuitTest, ::testing::ValuesIn(program_test::key::kQuitKeys),
                         test_support::CaseNames());

TEST_F(MessageScreenTest, RestoreTextScreenFromGraphicsInTheStartColours) {
  crt::SetStartAttribute(0x9E);
  StartToolkit();
  // A small window, graphics mode and other colours are set up so that each of them has to be
  // undone.
  SetWindow(5, 5, 20, 10);
  bios::SetMode(0x10);
  crt::TextBackground(4);
  crt::TextColor(15);  // attribute 0x4F
  RestoreTextScreen();
  EXPECT_EQ(platform::Video().mode, 3);
  EXPECT_EQ(ToolkitWindow.left, 1);
  EXPECT_EQ(ToolkitWindow.bottom, 25);
  // Blinking yellow on blue comes back as yellow on blue.
  EXPECT_EQ(crt::TextAttr(), 0x1E);
  // 0x9E without its blink bit 0x80 is 0x1E; opposite corners show that the whole screen was
  // cleared with it.
  EXPECT_EQ(CellAttr(1, 1), 0x1E);
  EXPECT_EQ(CellAttr(80, 25), 0x1E);
  // GotoXY counts from the window's corner, so reaching column 80 shows that the real window is
  // full width, not just the ToolkitWindow record.
  crt::GotoXY(80, 25);
  EXPECT_EQ(crt::WhereX(), 80);
}

TEST_F(MessageScreenTest, SetWindowStoresAndSetsTheWindow) {
  SetWindow(11, 6, 70, 20);
  EXPECT_EQ(ToolkitWindow.left, 11);
  EXPECT_EQ(ToolkitWindow.top, 6);
  EXPECT_EQ(ToolkitWindow.right, 70);
  EXPECT_EQ(ToolkitWindow.bottom, 20);
  // Position 1,1 inside the window is its top-left corner, screen column 11 and row 6; the video
  // state counts from 0, hence the + 1.
  crt::GotoXY(1, 1);
  EXPECT_EQ(platform::Video().cursor_col + 1, 11);
  EXPECT_EQ(platform::Video().cursor_row + 1, 6);
}

}  // namespace
