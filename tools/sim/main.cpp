// longhaul-sim: plays the game headless with scripted players and writes the progress as CSV
// and as an SVG chart, for the game's designers.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/sim/ProgressBar.h"
#include "tools/sim/ProgressChart.h"
#include "tools/sim/Simulation.h"

namespace {

// Writes the whole text or says why it could not.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps the line endings as they are in the text, on Windows too; an existing file
  // is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing first flushes the buffer, so a failure that shows only then, such as a full disk, is
  // still caught by the test below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Long Haul balance simulator: plays the game headless with scripted players for a span of game "
               "time and writes DIR/progress.csv (a row per game minute) and DIR/progress.svg."};
  longhaul::sim::SimulationOptions options;
  std::string out = "sim-out";
  app.add_option("--hours", options.hours, "game time to play, in hours")->required();
  app.add_option("--dt", options.dt, "frame time in seconds (default 0.0166667)");
  app.add_option("--seed", options.seed, "seed for the game's random numbers (default 1)");
  app.add_option("--bot", options.bot, "who plays: driver, voyager, clicker or all (default all)")
      ->check(CLI::IsMember({"driver", "voyager", "clicker", "all"}));
  app.add_option("--out", out, "folder for progress.csv and progress.svg (default sim-out)");
  app.add_option("--content", options.contentPath, "the scene content file")->check(CLI::ExistingFile);
  app.add_option("--autosave", options.autosaveSeconds, "save every SECONDS of game time, as the window does (default: off)")
      ->check(CLI::Range(1, 3600));
  // Returns from main on a parse error or --help, before any game is started.
  CLI11_PARSE(app, argc, argv);

  try {
    // Built inside the try, as the constructor throws for bad options and when no bot fits the
    // scene.
    longhaul::sim::Simulation simulation(options);
    for (const std::string& name : simulation.missing())
      std::cerr << "longhaul-sim: the scene holds no mode for the " << name << " bot; it does not play\n";
    // The bar goes to stderr, which leaves stdout to the closing summary.
    longhaul::sim::ProgressBar bar(stderr);
    simulation.RunAll([&](double done, double total) { bar.Show(done, total); });
    bar.Finish();

    // The output folder is touched only once the run is over, so a run that throws leaves earlier
    // results as they were.
    const std::filesystem::path folder(out);
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::runtime_error("cannot make the folder " + out + ": " + ec.message());
    WriteFile(folder / "progress.csv", simulation.log().Csv());
    WriteFile(folder / "progress.svg", longhaul::sim::ProgressChart::Svg(simulation.log(), simulation.Title()));
    // The count includes minute 0: one hour gives 61 rows.
    std::cout << "longhaul-sim: " << simulation.log().rows().size() << " rows in " << (folder / "progress.csv").string()
              << ", chart in " << (folder / "progress.svg").string() << "\n";
  } catch (const std::invalid_argument& e) {
    // This handler has to precede the general one, since invalid_argument is itself a
    // std::exception; exit code 2 sets it apart from the other failures, which give 1.
    std::cerr << "longhaul-sim: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "longhaul-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
