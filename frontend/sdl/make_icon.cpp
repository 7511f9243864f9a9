// Writes the game's icon as a PNG file, for the install.

#include <iostream>
#include <string>

#include "frontend/shell/AppIcon.h"
#include "frontend/shell/PngImage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: longhaul-make-icon SIZE FILE.png\n";
    return 2;
  }
  const int size = std::stoi(argv[1]);
  std::string error;
  if (!longhaul::frontend::PngImage::Write(argv[2], longhaul::frontend::MakeAppIcon(size), error)) {
    std::cerr << "longhaul-make-icon: " << error << "\n";
    return 1;
  }
  return 0;
}
