/*
 * Reads the game's content from JSON and hands out typed values, with errors that name the source,
 * the path of the entry and what was expected there. Content owns the tree, and root() gives the
 * first ContentNode, from which callers step down by key or index. A step to an absent entry
 * succeeds; the error comes when a value is read from it or a further step is taken. Nodes point
 * into the tree, so a Content that holds it must outlive them.
 */
#include "scene/Content.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

namespace {
std::string Describe(const nlohmann::json& j) {
  std::string s = j.dump();
  // A text of 60 characters stays whole; one of 61 becomes 57 and three dots, 60 again.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}
// Recognised by its address, not its value: Fail can so tell an absent entry from a null written
// in the file.
const nlohmann::json& Missing() {
  static const nlohmann::json missing;  // null stands for "no such entry"
  return missing;
}
}  // namespace

// The tree is constant and shared, so copies of a Content use the same one and nodes from either
// stay valid while one copy lives.
Content::Content(nlohmann::json json, std::string source)
    : json_(std::make_shared<const nlohmann::json>(std::move(json))), source_(std::move(source)) {}

Content Content::Load(const std::string& path) {
  // Plain C files rather than streams: the page's module then carries no C++ locale library.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) throw ContentError(path + ": cannot be read");
  std::string text;
  char chunk[8192];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) text.append(chunk, got);
  // With false as the last argument the parser marks bad input as discarded instead of throwing,
  // so the error below can name the file. An empty file ends up there too.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw ContentError(path + ": is not valid JSON");
  if (!json.is_object()) throw ContentError(path + ": expected a JSON object at the top");
  return Content(std::move(json), path);
}

// Does not check for an object at the top as Load does; a wrong type shows at the first step down
// from the root.
Content Content::FromJson(nlohmann::json json, std::string sourceName) {
  return Content(std::move(json), std::move(sourceName));
}

ContentNode Content::root() const { return ContentNode(*json_, source_, ""); }

ContentNode::ContentNode(const nlohmann::json& json, std::string source, std::string key)
    : json_(&json), source_(std::move(source)), key_(std::move(key)) {}

// Throws in every case, which is why callers carry on after it without a return. For a missing
// entry b in a, the message reads "a.b: expected a number, but it is missing" after the source.
void ContentNode::Fail(std::string_view expected) const {
  const bool missing = json_ == &Missing();
  throw ContentError(source_ + ": " + (key_.empty() ? "(top)" : key_) + ": expected " +
                     std::string(expected) + (missing ? ", but it is missing" : ", found " + Describe(*json_)));
}

ContentNode ContentNode::operator[](std::string_view key) const {
  const std::string full = key_.empty() ? std::string(key) : key_ + "." + std::string(key);
  if (!json_->is_object()) Fail("an object with the entry \"" + std::string(key) + "\"");
  auto it = json_->find(key);
  return ContentNode(it == json_->end() ? Missing() : *it, source_, full);
}

// An entry that is null counts as present; a node that is not an object has no entries and gives
// false instead of an error.
bool ContentNode::Has(std::string_view key) const {
  return json_->is_object() && json_->find(key) != json_->end();
}

ContentNode ContentNode::at(std::size_t index) const {
  const std::string full = key_ + "[" + std::to_string(index) + "]";
  if (!json_->is_array()) Fail("a list");
  // Indexing a constant JSON array past its end is undefined, so the range is tested first and a
  // missing node returned.
  if (index >= json_->size()) return ContentNode(Missing(), source_, full);
  return ContentNode((*json_)[index], source_, full);
}

std::size_t ContentNode::size() const {
  if (!json_->is_array()) Fail("a list");
  return json_->size();
}

bool ContentNode::IsList() const { return json_->is_array(); }

// An empty list gives an empty vector; anything but a list throws from size().
std::vector<ContentNode> ContentNode::Items() const {
  std::vector<ContentNode> out;
  for (std::size_t i = 0; i < size(); ++i) out.push_back(at(i));
  return out;
}

double ContentNode::Number() const {
  if (!json_->is_number()) Fail("a number");
  return json_->get<double>();
}

double ContentNode::PositiveNumber() const {
  const double v = json_->is_number() ? json_->get<double>() : 0;
  // Written as !(v > 0) so that a NaN, which fails every comparison, is refused too.
  if (!json_->is_number() || !(v > 0) || !std::isfinite(v)) Fail("a number above 0");
  return v;
}

float ContentNode::Float() const {
  const double v = Number();
  // A cast from a double outside the float range is undefined, so 1e39 is refused before it.
  if (std::fabs(v) > std::numeric_limits<float>::max()) Fail("a number that fits a float");
  return static_cast<float>(v);
}

int ContentNode::Int() const {
  // The test is on how the number is written: 3 passes, 3.0 does not.
  if (!json_->is_number_integer()) Fail("a whole number");
  const auto v = json_->get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    Fail("a whole number that fits 32 bits");
  return static_cast<int>(v);
}

bool ContentNode::Bool() const {
  if (!json_->is_boolean()) Fail("true or false");
  return json_->get<bool>();
}

std::string ContentNode::String() const {
  if (!json_->is_string()) Fail("a text");
  return json_->get<std::string>();
}

std::string ContentNode::NonEmptyString() const {
  // Wrong type, missing and empty all become an empty string here, so one message covers the
  // three.
  std::string s = json_->is_string() ? json_->get<std::string>() : std::string();
  if (s.empty()) Fail("a text that is not empty");
  return s;
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
