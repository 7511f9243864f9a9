#pragma once

#include <string>
#include <string_view>

namespace longhaul::frontend {

class Painter;

// What the shell needs of the machine it runs on, and nothing more: the desktop window and the
// browser page each implement it. Plain standard types only, so every platform can.
class Platform {
 public:
  virtual ~Platform() = default;

  // A frame of drawing: the painter, sized to the output, for the shell to draw the frame with,
  // and the end of it (the picture is shown when the front end presents it).
  virtual Painter& BeginFrame() = 0;
  virtual void EndFrame() = 0;

  // Asks for the clipboard's text. The answer goes to Shell::Pasted, at once or later: a
  // browser asks the player first, and may hand over what they typed in its place instead.
  virtual void AskForClipboardText() = 0;
  // Asks the player for the code another device shows; the answer goes to Shell::Pasted as a
  // pasted text does. A platform without a box of its own for it reads the clipboard.
  virtual void AskForCode() { AskForClipboardText(); }
  // False, with `error` set, when the clipboard refused the text.
  virtual bool SetClipboardText(const std::string& text, std::string& error) = 0;

  // Hands the player a save text as a file of their own (a copy in the documents folder, a
  // download). Returns where it went, in words the player recognises; throws std::runtime_error
  // saying why it could not.
  virtual std::string HandOverSaveText(std::string_view text) = 0;

  // Lets the player choose a file, for a platform whose shell shows the save-file row; the
  // choice comes back through Shell::FileGiven.
  virtual void ChooseFile() = 0;
  // A file the player gave the game (dropped on the window, chosen in a dialog), by the name
  // the platform gave it: its text, or the card that says why it was not read.
  struct GivenFile {
    bool read = false;
    std::string text;
    std::string refusalTitle;
    std::string refusal;
  };
  virtual GivenFile ReadGivenFile(const std::string& name) = 0;

  // The hand over what can be pressed, the arrow elsewhere.
  virtual void SetHandCursor(bool hand) = 0;
  // False when the platform did not switch. One that switches later, or on its own (a browser
  // leaves fullscreen on Esc), tells the shell through Shell::FullscreenChanged.
  virtual bool SetFullscreen(bool on) = 0;
  // Seconds on a steady wall clock, for frame times and rates; never the game's time.
  virtual double WallSeconds() = 0;
};

}  // namespace longhaul::frontend
