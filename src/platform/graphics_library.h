// The BGI-style graphics library: drivers, modes, drawing on the 640x350 EGA screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bgi {

// Driver numbers, as the library's detection returns them.
enum Driver : int {
  kDetect = 0,
  kCGA = 1,
  kMCGA = 2,
  kEGA = 3,
  kEGA64 = 4,
  kEGAMono = 5,
  kIBM8514 = 6,
  kHercMono = 7,
  kATT400 = 8,
  kVGA = 9,
  kPC3270 = 10,
};

// graphresult codes.
enum GraphError : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};

// Fonts, text directions and justification.
enum Font : int {
  kDefaultFont = 0,
  kTriplexFont = 1,
  kSmallFont = 2,
  kSansSerifFont = 3,
  kGothicFont = 4,
  kScriptFont = 5,
};
enum Justify : int { kLeftText = 0, kCenterText = 1, kRightText = 2, kBottomText = 0, kTopText = 2 };
enum Direction : int { kHorizontal = 0 };
// Line style, fill pattern and picture-copy operation the program uses.
enum LineStyle : int { kSolidLine = 0 };
enum FillStyle : int { kSolidFill = 1 };
enum PutOp : int { kCopyPut = 0 };

// The linked-in drivers and fonts a program registers (the library carries them).
enum class LinkedDriver { kCGA, kEGAVGA };
enum class LinkedFont { kSansSerif, kSmall, kTriplex, kScript };

// Returns a negative value on failure, else the driver number.
int registerbgidriver(LinkedDriver driver);
// Returns a negative value on failure, else the font number.
int registerbgifont(LinkedFont font);

// Reports the adapter fitted in the machine (--adapter).
void detectgraph(int& driver, int& mode);

// Opens graphics: driver 3 (EGA) mode 1 (EGAHI, 640x350x16). path is where the
// driver files would be; the drivers are linked in, so any path serves.
void initgraph(int& driver, int& mode, const std::string& path);
void setgraphmode(int mode);
void restorecrtmode();
void closegraph();
int graphresult();  // returns the last error and resets it to grOk
std::string grapherrormsg(int code);

int getmaxx();
int getmaxy();

struct PaletteType {
  std::uint8_t size;
  std::array<std::int8_t, 16> colors;
};
void getdefaultpalette(PaletteType& palette);
void setallpalette(const PaletteType& palette);

void setcolor(int colour);
int getcolor();
void setfillstyle(int pattern, int colour);
void setlinestyle(int style, unsigned pattern, int thickness);

void bar(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void line(int x1, int y1, int x2, int y2);

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);

// count pixels at double size: colour i fills the 2 x 2 block whose top
// left corner is (x + 2i, y), by four putpixel calls in the order top left,
// top right, bottom left, bottom right. The same pixels, the same time and
// the same machine seen by the host between any two of those calls; only
// drawn faster, a byte of each plane at a time, when no host sync falls
// inside.
void putdoubledpixels(int x, int y, const std::uint8_t* colours, int count);

// A saved screen block: the library's getimage format (width-1, height-1,
// then the four planes of every row).
unsigned imagesize(int x1, int y1, int x2, int y2);
using ImageBuffer = std::vector<std::uint8_t>;
void getimage(int x1, int y1, int x2, int y2, ImageBuffer& buffer);
void putimage(int x, int y, const ImageBuffer& buffer, int op);  // op 0 = copy

void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
void outtextxy(int x, int y, const std::string& text);
int textwidth(const std::string& text);
int textheight(const std::string& text);

}  // namespace bgi
