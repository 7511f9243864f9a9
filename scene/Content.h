#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace longhaul::scene {

// A content fault: names the file, the key and what was expected, e.g.
//   data/content.json: road.goals[3].distance: expected a number above 0, found "far"
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ContentNode;

// The scene's data file (goal tables, tuning numbers, texts, colours), read once at start.
class Content {
 public:
  // Throws ContentError when the file cannot be read or is not valid JSON.
  static Content Load(const std::string& path);
  static Content FromJson(nlohmann::json json, std::string sourceName);

  ContentNode root() const;
  const std::string& source() const { return source_; }

 private:
  Content(nlohmann::json json, std::string source);
  std::shared_ptr<const nlohmann::json> json_;
  std::string source_;
};

// A position in the content with typed accessors; every accessor throws ContentError with the
// full key when the entry is missing or of the wrong kind.
class ContentNode {
 public:
  ContentNode(const nlohmann::json& json, std::string source, std::string key);

  ContentNode operator[](std::string_view key) const;
  ContentNode at(std::size_t index) const;
  bool Has(std::string_view key) const;
  std::size_t size() const;  // of an array
  bool IsList() const;
  std::vector<ContentNode> Items() const;  // of an array

  double Number() const;
  double PositiveNumber() const;  // above zero
  float Float() const;            // a number that fits a float, narrowed
  int Int() const;
  bool Bool() const;
  std::string String() const;
  std::string NonEmptyString() const;

  const std::string& key() const { return key_; }
  [[noreturn]] void Fail(std::string_view expected) const;

 private:
  const nlohmann::json* json_;
  std::string source_;
  std::string key_;
};

}  // namespace longhaul::scene
