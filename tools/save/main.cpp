// longhaul-save: reads, checks and edits a folder of save files with the game's own codec.

#include <fstream>
#include <iterator>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "game/persistence/Config.h"
#include "game/core/NumberFormat.h"
#include "game/persistence/RestorePoints.h"
#include "game/persistence/SaveFolder.h"
#include "game/persistence/SaveText.h"

namespace {

using longhaul::services::Config;
using longhaul::services::RestorePoints;
using longhaul::services::SaveFolder;
using longhaul::services::SaveText;

std::string Folder(const std::optional<std::string>& given, const std::optional<std::string>& dataDir) {
  return longhaul::engine::ResolveDataFolder(given ? given : dataDir);
}

int Dump(const SaveFolder& folder, std::ostream& out) {
  out << folder.Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

int Check(const SaveFolder& folder) {
  bool allRead = true;
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const SaveFolder::Entry entry = folder.Read(slot);
    std::cout << std::string(Config::kFilePrefix) << slot.fileName << ": " << SaveFolder::StateName(entry.state);
    if (entry.state == SaveFolder::FileState::Unreadable) {
      std::cout << ": " << entry.reason;
      allRead = false;
    }
    if (entry.pending) std::cout << " (from an interrupted save that the game finishes at its next start)";
    std::cout << "\n";
  }
  return allRead ? 0 : 1;
}

nlohmann::json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(path + " is not valid JSON: " + e.what());
  }
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Reads, checks and edits Long Haul save folders.\n"
               "DIR defaults to the game's data folder: --data-dir, else $LONGHAUL_DATA_DIR, else "
               "$XDG_DATA_HOME/longhaul, else ~/.local/share/longhaul."};
  app.require_subcommand(1);
  std::optional<std::string> dataDir;
  app.add_option("--data-dir", dataDir, "Data folder used when a command is given no DIR");

  std::optional<std::string> dumpDir, checkDir;
  auto* dump = app.add_subcommand("dump", "Print the five records and the state of each file as JSON");
  dump->add_option("DIR", dumpDir, "Save folder");
  auto* check = app.add_subcommand("check", "One line per file; exit 1 when a present file is unreadable");
  check->add_option("DIR", checkDir, "Save folder");

  // Three single arguments rather than a list: a list argument would split a VALUE such as
  // [1,2] at its commas and brackets, where it is JSON for the field.
  std::string setFirst, setSecond;
  std::optional<std::string> setThird;
  auto* set = app.add_subcommand("set", "Change one field and rewrite its file: set [DIR] Record._field VALUE");
  set->add_option("ARG1", setFirst, "DIR, or Record._field when no DIR is given")->required();
  set->add_option("ARG2", setSecond, "Record._field, or VALUE when no DIR is given")->required();
  set->add_option("ARG3", setThird, "VALUE (as JSON; bare text is a string)");

  std::optional<std::string> stateDir;
  app.add_option("--state-dir", stateDir,
                 "Restore points (default: $LONGHAUL_STATE_DIR, else $XDG_STATE_HOME/longhaul, else ~/.local/state/longhaul)");

  std::vector<std::string> importArgs, exportArgs;
  auto* import = app.add_subcommand("import", "Write all five files from a dump: import [DIR] FILE.json");
  import->add_option("ARGS", importArgs, "[DIR] FILE.json")->expected(1, 2)->required();
  auto* exportCmd = app.add_subcommand("export", "Write a dump to a file: export [DIR] FILE.json");
  exportCmd->add_option("ARGS", exportArgs, "[DIR] FILE.json")->expected(1, 2)->required();

  std::optional<std::string> exportTextDir, importTextDir;
  auto* exportText = app.add_subcommand("export-text", "Print the whole save as one line of text: export-text [DIR]");
  exportText->add_option("DIR", exportTextDir, "Save folder");
  auto* importText = app.add_subcommand(
      "import-text", "Replace the save with a text read from stdin, after a restore point: import-text [DIR]");
  importText->add_option("DIR", importTextDir, "Save folder");
  auto* backups = app.add_subcommand("backups", "List the restore points, newest first");
  std::vector<std::string> restoreArgs;
  auto* restore = app.add_subcommand("restore", "Bring a restore point back, after a restore point: restore NAME [DIR]");
  restore->add_option("ARGS", restoreArgs, "NAME [DIR]")->expected(1, 2)->required();

  CLI11_PARSE(app, argc, argv);

  try {
    // The default offline record is stamped with the current time, which comes from an engine.
    longhaul::engine::Engine engine;
    auto split = [&](std::vector<std::string>& args, std::size_t withoutDir) {
      std::optional<std::string> dir;
      if (args.size() > withoutDir) {
        dir = args.front();
        args.erase(args.begin());
      }
      return SaveFolder(Folder(dir, dataDir));
    };

    if (*dump) return Dump(SaveFolder(Folder(dumpDir, dataDir)), std::cout);
    if (*check) return Check(SaveFolder(Folder(checkDir, dataDir)));
    if (*set) {
      std::vector<std::string> setArgs{setFirst, setSecond};
      if (setThird) setArgs.push_back(*setThird);
      const SaveFolder folder = split(setArgs, 2);
      folder.Set(setArgs[0], setArgs[1]);
      return 0;
    }
    if (*import) {
      const SaveFolder folder = split(importArgs, 1);
      folder.Import(ReadJsonFile(importArgs[0]));
      return 0;
    }
    auto points = [&] { return RestorePoints(longhaul::engine::ResolveStateFolder(stateDir)); };
    // The same point the game keeps before it replaces a save, so the tool's change can be undone.
    auto keepPoint = [&](const SaveFolder& folder, std::string_view reason) {
      const std::string name = points().Write(engine.clock().UtcNow(), reason, folder.RecordsAsLoaded());
      std::cerr << "longhaul-save: kept restore point " << name << "\n";
    };
    if (*exportText) {
      const SaveFolder folder(Folder(exportTextDir, dataDir));
      std::cout << SaveText::Encode(SaveText::FilesOf(folder.RecordsAsLoaded())) << "\n";
      return 0;
    }
    if (*importText) {
      const SaveFolder folder(Folder(importTextDir, dataDir));
      std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
      const SaveText::Decoded decoded = SaveText::Decode(text);
      keepPoint(folder, "import");
      folder.WriteAll(decoded.records);
      return 0;
    }
    if (*backups) {
      for (const RestorePoints::Point& p : points().List())
        std::cout << p.name << "  " << p.time << "  " << p.reason << "  "
                  << (p.readable ? "money " + longhaul::core::FormatGeneral(p.money) + ", distance " +
                                       longhaul::core::FormatGeneral(p.distance) + " m"
                                 : std::string("unreadable"))
                  << "\n";
      return 0;
    }
    if (*restore) {
      std::optional<std::string> dir;
      if (restoreArgs.size() > 1) dir = restoreArgs[1];
      const SaveFolder folder(Folder(dir, dataDir));
      const auto records = points().Read(restoreArgs[0]);
      keepPoint(folder, "restore");
      folder.WriteAll(records);
      return 0;
    }
    if (*exportCmd) {
      const SaveFolder folder = split(exportArgs, 1);
      WriteTextFile(exportArgs[0],
                    folder.Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "longhaul-save: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
