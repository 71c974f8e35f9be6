#pragma once

// The window set. Five top-level windows, one instance each, reached from anywhere through the
// accessors below; the first use creates a window hidden (a show creates it shown).
//
//   Form1 (draw screen) owns the game (engine::Partita) and sends every number it draws to
//   Form2 (board) and Form3 (sequence) through signals that this set connects when it makes
//   Form1. The screens ask for switches, the About window and program end by signals too;
//   only this set knows the other windows. frmAbout runs the system-information launcher
//   (info/sysinfo) over the platform layer for the registry, program start and message box.
//   frmSplash is shown at start-up and gives way to Form1.
//
// The program ends at "Esci", or when an operator action has been handled in full and none
// of the windows is showing.

namespace novantara {
class Form1;
class Form2;
class Form3;
class FrmAbout;
class FrmSplash;
} // namespace novantara

namespace novantara::windows {

novantara::Form1 &Form1();
novantara::Form2 &Form2();
novantara::Form3 &Form3();
novantara::FrmAbout &frmAbout();
novantara::FrmSplash &frmSplash();

enum class Main { Draw, Board, Sequence };

// Hides the other two main windows, then shows the target.
void switchTo(Main target);
// Shows the About window, or brings the open one forward.
void showAbout();
// The splash gives way: it is destroyed, then the draw screen is shown.
void dismissSplash();
// Start-up: the splash window, alone.
void start();

// Ends the program at once, closing every window.
void endProgram();
bool endRequested();

bool exists(Main window);
bool aboutExists();
bool splashExists();
bool anyShowing();

// Destroys every window and forgets the end request; for program exit and between tests.
void destroyAll();

} // namespace novantara::windows
