// The program's start-up: the adapter check before the main line.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

struct AdapterCase {
  const char* adapter;
  bool refused;
};

std::string CaseName(const AdapterCase& c) { return c.adapter; }

class StartupAdapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(StartupAdapter, OnlyCgaEgaVgaAndHerculesPassTheCheck) {
  const e2e::TempDir dir;
  // A refused adapter ends the program; an accepted one goes on to the main
  // line, which finds no library in the empty directory and says so.
  const std::vector<e2e::Exchange> session = {{"wait 5000", GetParam().refused ? "exited 1" : "ok"}, {"screen", "ok"}};
  const auto r = e2e::RunTavelon({"--dir", dir.path.string(), "--adapter", GetParam().adapter}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 2u);
  const bool said = r.err.find("Unknow Graphic Card : CGA, EGA or VGA expected") != std::string::npos;
  EXPECT_EQ(said, GetParam().refused) << r.err;
  if (GetParam().refused) {
    // Written on the console: the screen shows it on its first row, the cursor below.
    EXPECT_EQ(r.out[1], "mode 3");
    EXPECT_EQ(r.out[2], "|Unknow Graphic Card : CGA, EGA or VGA expected                                  |");
    EXPECT_EQ(r.status, 1) << "a failure";
  } else {
    EXPECT_EQ(e2e::FindLine(r, "mode 3"), 1u);
    EXPECT_NE(r.out[14].find("Fichier TAVELON.LIB absent !"), std::string::npos) << r.out[14];
    EXPECT_EQ(r.status, 124);  // the input ended while the message waited
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, StartupAdapter,
                         ::testing::Values(AdapterCase{"mcga", true}, AdapterCase{"ega64", true},
                                           AdapterCase{"egamono", true}, AdapterCase{"ibm8514", true},
                                           AdapterCase{"att400", true}, AdapterCase{"pc3270", true},
                                           AdapterCase{"none", true}, AdapterCase{"cga", false},
                                           AdapterCase{"ega", false}, AdapterCase{"vga", false},
                                           AdapterCase{"hercules", false}),
                         test_support::CaseNames());

TEST(Startup, HelpAndVersionPrintAndEndWithZero) {
  const auto help = e2e::RunBinary(TAVELON_BINARY, {"--help"}, "");
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.out.empty());
  EXPECT_EQ(help.out[0].rfind("Usage: tavelon", 0), 0u);
  const auto version = e2e::RunBinary(TAVELON_BINARY, {"--version"}, "");
  EXPECT_EQ(version.status, 0);
  ASSERT_FALSE(version.out.empty());
  EXPECT_EQ(version.out[0].rfind("tavelon ", 0), 0u);
}

}  // namespace
