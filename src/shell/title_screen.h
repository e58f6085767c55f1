// The title screen: title icons over the title board, the card back made, the credits, the wait for the player.
#pragma once

// Draws the title screen over the dealt title board and returns once a key
// is pressed or a mouse button is held down; the key is discarded. Leaves
// the library open again, CardPicture[0] made and the card position at slot 22.
void ShowTitleScreen();
