// Dealing: Permute, Deal, MakeSymmetric with its three pixel copies, HideAll.
#include "game/dealing.h"

#include <cstdint>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game/random_numbers.h"
#include "library/library_files.h"
#include "platform/graphics_library.h"
#include "toolkit/pauses.h"

namespace {

// Copies of the slot lists while they are being rearranged, 1-based.
std::int16_t ScratchImage[MaxSlots + 1];
// MakeSymmetric also uses this copy as its to-do list, setting an entry to 0 once that card is
// handled, so that SlotGroup itself stays intact for the matching.
std::int16_t ScratchGroup[MaxSlots + 1];

bool IsSlot(int slot) { return slot >= 1 && slot <= MaxSlots; }

// The three copies differ only in where pixel (j, i) of the source lands.
enum class Turn { kFlip, kMirror, kRotate };

// Reads the source from the screen, not from CardPicture, so src must be showing face up. Rows
// sy-62 to sy+1 are the ones DrawCardImage paints; frame and shadow are not copied. A flip sends
// the bottom row (i = 0) to the top row dy-62, a mirroring sends column 0 to column 63. CardX and
// CardY stay at the source.
void TurnedCopy(std::int16_t src, std::int16_t dst, Turn turn) {
  if (!IsSlot(src) || !IsSlot(dst)) return;
  MoveToSlot(src);
  const int sx = CardX;
  const int sy = CardY;
  const int dx = SlotX[dst];
  const int dy = SlotY[dst];
  for (int i = 0; i <= 63; ++i) {
    for (int j = 0; j <= 63; ++j) {
      const int colour = bgi::getpixel(sx + j, sy + 1 - i);
      switch (turn) {
        case Turn::kFlip: bgi::putpixel(dx + j, dy - 62 + i, colour); break;
        case Turn::kMirror: bgi::putpixel(dx + 63 - j, dy + 1 - i, colour); break;
        case Turn::kRotate: bgi::putpixel(dx + 63 - j, dy - 62 + i, colour); break;
      }
    }
  }
  SaveCardPicture(dst, dst);
}

}  // namespace

void Permute(std::int16_t count, std::int16_t n) {
  // 0 marks a free place for the search below. Clearing comes before the range check, so a bad
  // count leaves the whole list at 0.
  for (int i = 1; i <= MaxSlots; ++i) SlotOrder[i] = 0;
  Reseed();
  if (count < 1 || count > MaxSlots) return;
  for (int i = 1; i <= count; ++i) {
    int k = Rand(count) + 1;
    // The drawn place itself is never tried first: the search starts one further on.
    do {
      // Wraps from count to 1 and ends because at most count - 1 places are taken. With count 4
      // and places 1 and 2 taken, a drawn 4 tries 1, 2, then settles on 3.
      k = (k % count) + 1;
    } while (SlotOrder[k] != 0);
    SlotOrder[k] = static_cast<std::int16_t>(i);
  }
  const int last = n < MaxSlots ? n : MaxSlots;
  // Looks up P at the entry one block earlier, so a full block is again a permutation. With count
  // 3 and P = 2, 3, 1, entries 4 to 6 become 3, 1, 2.
  for (int i = count + 1; i <= last; ++i) SlotOrder[i] = SlotOrder[SlotOrder[i - count]];
}

void Deal(std::int16_t groups, std::int16_t size, bool shuffle_all) {
  const int n = groups * size;
  // More groups than images could never be dealt pairwise different.
  if (groups < 1 || size < 1 || n > MaxSlots || groups > ImageCount) return;

  for (int i = 1; i <= groups; ++i) {
    Reseed();
    std::int16_t image = 0;
    bool taken = true;
    while (taken) {
      image = static_cast<std::int16_t>(Rand(ImageCount) + 1);
      taken = false;
      for (int j = 1; j < i; ++j) taken = taken || SlotImage[j] == image;
    }
    SlotImage[i] = image;
    SlotGroup[i] = static_cast<std::int16_t>(i);
  }
  SlotForm.fill(0);

  // Slots 1..groups already hold one card of each group, so only the entries above groups are
  // used; each further block adds one card to every group.
  Permute(groups, static_cast<std::int16_t>(n));
  for (int i = groups + 1; i <= n; ++i) {
    const int e = SlotOrder[i];
    SlotImage[i] = SlotImage[e];
    SlotGroup[i] = SlotGroup[e];
  }

  if (shuffle_all) {
    for (int i = 1; i <= n; ++i) {
      ScratchImage[i] = SlotImage[i];
      ScratchGroup[i] = SlotGroup[i];
    }
    Permute(static_cast<std::int16_t>(n), static_cast<std::int16_t>(n));
    for (int i = 1; i <= n; ++i) {
      SlotImage[i] = ScratchImage[SlotOrder[i]];
      SlotGroup[i] = ScratchGroup[SlotOrder[i]];
    }
  }

  for (int i = 1; i <= n; ++i) {
    MoveToSlot(static_cast<std::int16_t>(i));
    DrawIcon(SlotImage[i]);
    SaveCardPicture(static_cast<std::int16_t>(i), static_cast<std::int16_t>(i));  // kept for later deals
  }
}

void DealInOrder(std::int16_t groups, std::int16_t size) { Deal(groups, size, false); }

void DealShuffled(std::int16_t groups, std::int16_t size) { Deal(groups, size, true); }

void MakeSymmetric(std::int16_t n) {
  if (n < 1 || n > MaxSlots) return;
  for (int i = 1; i <= n; ++i) ScratchGroup[i] = SlotGroup[i];
  Permute(n, n);
  for (int i = 1; i <= n; ++i) {
    const std::int16_t g = ScratchGroup[SlotOrder[i]];
    if (g == 0) continue;  // done already
    int m = 1;
    std::int16_t first = 0;
    for (int j = 1; j <= n; ++j) {
      // Members are met in slot order, so the lowest slot keeps the drawn form and is the source
      // of the next three.
      if (ScratchGroup[j] != g) continue;
      const auto member = static_cast<std::int16_t>(j);
      if (m == 2) {
        FlipCopy(first, member);
        SlotForm[j] = 1;
      } else if (m == 3) {
        MirrorCopy(first, member);
        SlotForm[j] = 2;
      } else if (m == 4) {
        RotateCopy(first, member);
        SlotForm[j] = 3;
      } else {
        first = member;
      }
      ScratchGroup[j] = 0;
      ++m;
    }
    Pause(2);
  }
}

void FlipCopy(std::int16_t src, std::int16_t dst) { TurnedCopy(src, dst, Turn::kFlip); }

void MirrorCopy(std::int16_t src, std::int16_t dst) { TurnedCopy(src, dst, Turn::kMirror); }

void RotateCopy(std::int16_t src, std::int16_t dst) { TurnedCopy(src, dst, Turn::kRotate); }

void HideAll(std::int16_t n) {
  if (n < 1 || n > MaxSlots) return;
  Permute(n, n);
  // ShowBack copies CardPicture[0], so the card back must have been saved before this runs.
  for (int i = 1; i <= n; ++i) {
    ShowBack(SlotOrder[i]);
    Pause(6);
  }
}
