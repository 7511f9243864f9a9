// longhaul-save: reads, checks and edits a folder of save files with the game's own codec.

#include <fstream>
#include <iterator>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/BoundedFile.h"
#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "game/persistence/Config.h"
#include "game/core/NumberFormat.h"
#include "game/persistence/RestorePoints.h"
#include "game/persistence/SaveFolder.h"
#include "game/persistence/SaveManifest.h"
#include "game/persistence/SaveText.h"

namespace {

using longhaul::services::Config;
using longhaul::services::RestorePoints;
using longhaul::services::SaveFolder;
using longhaul::services::SaveManifest;
using longhaul::services::SaveText;

// A DIR given to the command wins over --data-dir; with neither, ResolveDataFolder gets an empty
// value and applies the game's own rule.
std::string Folder(const std::optional<std::string>& given, const std::optional<std::string>& dataDir) {
  return longhaul::engine::ResolveDataFolder(given ? given : dataDir);
}

// Returns 0 whatever state the files are in, as that state is part of the output. Invalid UTF-8 is
// replaced, because dump() would otherwise throw and print nothing.
int Dump(const SaveFolder& folder, std::ostream& out) {
  out << folder.Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

// Prints a line for every slot before it decides, so one bad file does not hide the next. Missing
// files leave the result at 0; an unreadable file or manifest makes it 1.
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
  // Without its manifest the game cannot tell a file changed from outside it from one it wrote.
  const std::string manifestPath = folder.dataFolder() + "/" + std::string(SaveManifest::kFileName);
  const auto manifest = longhaul::engine::BoundedFile::Read(manifestPath, 64 * 1024 + 1);
  std::string why;
  // A manifest that cannot be read gives the reader's error, and one that cannot be decoded gives
  // the decoder's reason or a general one. A missing manifest leaves why empty, so it is neither
  // reported nor counted.
  if (manifest.status == longhaul::engine::BoundedFile::ReadResult::Status::Failed) why = manifest.error;
  else if (manifest.status == longhaul::engine::BoundedFile::ReadResult::Status::Read && !SaveManifest::Decode(manifest.bytes, &why))
    why = why.empty() ? "it is not a manifest" : why;
  if (!why.empty()) {
    std::cout << SaveManifest::kFileName << ": unreadable: " << why << " (the files were read without it)\n";
    allRead = false;
  }
  return allRead ? 0 : 1;
}

nlohmann::json ReadJsonFile(const std::string& path) {
  // A dump is a few kilobytes; the bound only keeps a wrong file from filling the memory.
  constexpr std::size_t kMaxDumpBytes = 16u << 20;
  // Missing and Failed are kept apart so that a mistyped path reads differently from a file that
  // exists but cannot be read. Both leave as exceptions, which main prints before it exits with 1.
  const longhaul::engine::BoundedFile::TextResult file = longhaul::engine::BoundedFile::ReadText(path, kMaxDumpBytes);
  if (file.status == longhaul::engine::BoundedFile::ReadResult::Status::Missing)
    throw std::runtime_error("cannot open " + path + ": there is no such file");
  if (file.status == longhaul::engine::BoundedFile::ReadResult::Status::Failed)
    throw std::runtime_error("cannot read " + path + ": " + file.error);
  try {
    return nlohmann::json::parse(file.text);
  } catch (const nlohmann::json::parse_error& e) {
    // Thrown anew because the parser's message does not say which file it was reading.
    throw std::runtime_error(path + " is not valid JSON: " + e.what());
  }
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the check, because buffered text may reach the disk only now; a full disk would
  // go unnoticed if the stream were tested earlier.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A text of a folder with an unreadable file would carry that record's defaults, and pasted it
// would replace a game with them; only asked for by name is that exported.
int ExportText(const SaveFolder& folder, bool withDefaults) {
  // Collects every unreadable file, not just the first, as "path (reason); path (reason)". The
  // same list serves the refusal and the warning.
  std::string unreadable;
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const SaveFolder::Entry entry = folder.Read(slot);
    if (entry.state == SaveFolder::FileState::Unreadable)
      unreadable += (unreadable.empty() ? "" : "; ") + entry.path + " (" + entry.reason + ")";
  }
  if (!unreadable.empty() && !withDefaults) {
    // Messages go to standard error, so that standard output carries the save text or nothing.
    std::cerr << "longhaul-save: not exported: " << unreadable
              << " cannot be read, and the text would hold the defaults in its place; "
                 "--with-defaults exports them anyway\n";
    return 1;
  }
  if (!unreadable.empty()) std::cerr << "longhaul-save: the text holds the defaults in place of " << unreadable << "\n";
  std::cout << SaveText::Encode(SaveText::FilesOf(folder.RecordsAsLoaded())) << "\n";
  return 0;
}

// The name comes first and is followed by two blanks, so a script can cut it off and hand it to
// restore. A point that cannot be read is still listed, with "unreadable" in place of its numbers.
void ListBackups(const RestorePoints& points) {
  for (const RestorePoints::Point& p : points.List())
    std::cout << p.name << "  " << p.time << "  " << p.reason << "  "
              << (p.readable ? "money " + longhaul::core::FormatGeneral(p.money) + ", distance " +
                                   longhaul::core::FormatGeneral(p.distance) + " m"
                             : std::string("unreadable"))
              << "\n";
}

// Every command and its arguments, as the command line gave them.
struct Request {
  std::optional<std::string> dataDir, stateDir;
  // Set by Define and owned by the CLI::App, which therefore has to outlive the request. After
  // parsing, each one tests true if its command was given.
  CLI::App *dump = nullptr, *check = nullptr, *set = nullptr, *import = nullptr, *exportJson = nullptr,
           *exportText = nullptr, *importText = nullptr, *backups = nullptr, *restore = nullptr;
  std::optional<std::string> dumpDir, checkDir, exportTextDir, importTextDir;
  bool withDefaults = false;
  // Three single arguments rather than a list: a list argument would split a VALUE such as
  // [1,2] at its commas and brackets, where it is JSON for the field.
  std::string setFirst, setSecond;
  std::optional<std::string> setThird;
  std::vector<std::string> importArgs, exportArgs, restoreArgs;
};

// Ties the options to the members of r by reference. Parsing writes into them later, so r must
// stay where it is until then.
void Define(CLI::App& app, Request& r) {
  // Exactly one command, so at most one branch of Run applies.
  app.require_subcommand(1);
  app.add_option("--data-dir", r.dataDir, "Data folder used when a command is given no DIR");
  app.add_option("--state-dir", r.stateDir,
                 "Restore points (default: $LONGHAUL_STATE_DIR, else $XDG_STATE_HOME/longhaul, else ~/.local/state/longhaul)");

  r.dump = app.add_subcommand("dump", "Print the five records and the state of each file as JSON");
  r.dump->add_option("DIR", r.dumpDir, "Save folder");
  r.check = app.add_subcommand("check", "One line per file; exit 1 when a present file is unreadable");
  r.check->add_option("DIR", r.checkDir, "Save folder");
  r.set = app.add_subcommand("set", "Change one field and rewrite its file: set [DIR] Record._field VALUE");
  r.set->add_option("ARG1", r.setFirst, "DIR, or Record._field when no DIR is given")->required();
  r.set->add_option("ARG2", r.setSecond, "Record._field, or VALUE when no DIR is given")->required();
  // Whether this is present decides what the other two mean: with three arguments the first is
  // DIR, with two there is none.
  r.set->add_option("ARG3", r.setThird, "VALUE (as JSON; bare text is a string)");

  r.import = app.add_subcommand("import", "Write all five files from a dump: import [DIR] FILE.json");
  r.import->add_option("ARGS", r.importArgs, "[DIR] FILE.json")->expected(1, 2)->required();
  r.exportJson = app.add_subcommand("export", "Write a dump to a file: export [DIR] FILE.json");
  r.exportJson->add_option("ARGS", r.exportArgs, "[DIR] FILE.json")->expected(1, 2)->required();

  r.exportText = app.add_subcommand(
      "export-text", "Print the whole save as one line of text: export-text [DIR]; refused when a file is unreadable");
  r.exportText->add_option("DIR", r.exportTextDir, "Save folder");
  r.exportText->add_flag("--with-defaults", r.withDefaults, "Export even so, with the defaults in place of unreadable files");
  r.importText = app.add_subcommand(
      "import-text", "Replace the save with a text read from stdin, after a restore point: import-text [DIR]");
  r.importText->add_option("DIR", r.importTextDir, "Save folder");
  r.backups = app.add_subcommand("backups", "List the restore points, newest first");
  r.restore = app.add_subcommand("restore", "Bring a restore point back, after a restore point: restore NAME [DIR]");
  r.restore->add_option("ARGS", r.restoreArgs, "NAME [DIR]")->expected(1, 2)->required();
}

// Carries out the one command that was parsed. Problems are thrown and become exit code 1 in main;
// only check and export-text return 1 themselves.
int Run(Request& r) {
  // The default offline record is stamped with the current time, which comes from an engine.
  longhaul::engine::Engine engine;
  // A leading DIR is there when more arguments were given than the command needs without one.
  auto split = [&](std::vector<std::string>& args, std::size_t withoutDir) {
    std::optional<std::string> dir;
    // For set, withoutDir is 2: "/x ModelMoney._money 5" has three arguments, so /x is taken out
    // as the folder. After that the remaining arguments stand at the same positions with or
    // without a DIR.
    if (args.size() > withoutDir) {
      dir = args.front();
      args.erase(args.begin());
    }
    return SaveFolder(Folder(dir, r.dataDir));
  };
  // Built only when called, so commands that need no restore points do not resolve the state
  // folder either.
  auto points = [&] { return RestorePoints(longhaul::engine::ResolveStateFolder(r.stateDir)); };
  // The same point the game keeps before it replaces a save, so the tool's change can be undone.
  auto keepPoint = [&](const SaveFolder& folder, std::string_view reason) {
    // Has to run before the folder is written, since it stores what the folder holds at that
    // moment. The name goes to standard error, where it does not mix with a command's output.
    const std::string name = points().Write(engine.clock().UtcNow(), reason, folder.RecordsAsLoaded());
    std::cerr << "longhaul-save: kept restore point " << name << "\n";
  };

  if (*r.dump) return Dump(SaveFolder(Folder(r.dumpDir, r.dataDir)), std::cout);
  if (*r.check) return Check(SaveFolder(Folder(r.checkDir, r.dataDir)));
  if (*r.set) {
    std::vector<std::string> setArgs{r.setFirst, r.setSecond};
    if (r.setThird) setArgs.push_back(*r.setThird);
    // split() removes DIR from setArgs, and setArgs[0] must be read after that. C++17 guarantees
    // it: the object of a call is evaluated before the arguments.
    split(setArgs, 2).Set(setArgs[0], setArgs[1]);
    return 0;
  }
  if (*r.import) {
    // Split first, as importArgs[0] is the dump file only once a leading DIR is gone.
    const SaveFolder folder = split(r.importArgs, 1);
    folder.Import(ReadJsonFile(r.importArgs[0]));
    return 0;
  }
  if (*r.exportJson) {
    const SaveFolder folder = split(r.exportArgs, 1);
    WriteTextFile(r.exportArgs[0], folder.Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    return 0;
  }
  if (*r.exportText) return ExportText(SaveFolder(Folder(r.exportTextDir, r.dataDir)), r.withDefaults);
  if (*r.importText) {
    const SaveFolder folder(Folder(r.importTextDir, r.dataDir));
    // The extra parentheses keep this from being parsed as the declaration of a function. Reads up
    // to the end of the input, with line breaks kept.
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // Decoded before anything is stored: a damaged text throws here and leaves neither a new
    // restore point nor a changed file.
    const SaveText::Decoded decoded = SaveText::DecodeForImport(text);
    keepPoint(folder, "import");
    folder.WriteAll(decoded.records);
    return 0;
  }
  if (*r.backups) {
    ListBackups(points());
    return 0;
  }
  if (*r.restore) {
    // NAME comes first and DIR second, the reverse of the other commands, so split() does not fit.
    std::optional<std::string> dir;
    if (r.restoreArgs.size() > 1) dir = r.restoreArgs[1];
    const SaveFolder folder(Folder(dir, r.dataDir));
    // Read before the new point is kept, so a wrong name ends the command with nothing written.
    const auto records = points().Read(r.restoreArgs[0]);
    // The state being replaced becomes a point too, so a restore can itself be undone.
    keepPoint(folder, "restore");
    folder.WriteAll(records);
    return 0;
  }
  return 0;
}

}  // namespace

// A wrong command line ends inside CLI11_PARSE, which returns CLI11's own exit code; problems
// found while running are printed as one message and give 1.
int main(int argc, char** argv) {
  CLI::App app{"Reads, checks and edits Long Haul save folders.\n"
               "DIR defaults to the game's data folder: --data-dir, else $LONGHAUL_DATA_DIR, else "
               "$XDG_DATA_HOME/longhaul, else ~/.local/share/longhaul."};
  Request request;
  Define(app, request);
  CLI11_PARSE(app, argc, argv);
  try {
    return Run(request);
  } catch (const std::exception& e) {
    std::cerr << "longhaul-save: " << e.what() << "\n";
    return 1;
  }
}
