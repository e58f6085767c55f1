// The game screen set-up: graphics mode, game palette, the whole screen white.
#pragma once

void PrepareGameScreen();
