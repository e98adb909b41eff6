/*
 * Writes and parses comma-separated records held in one string. On the writing side each field
 * passes through Separator, and EndLine resets the state it keeps. On the reading side Field moves
 * the position past one field and its terminator, and ReadText, ReadNumber and ReadInt16 build on
 * it. These three give up at once when an error is already stored, so a caller can chain reads and
 * check once at the end.
 */
#include "model/record.h"

#include <cmath>

#include "model/notation.h"

namespace cirvo {

void RecordWriter::Separator() {
  // The comma goes before a field, not after it, so a line never ends in one: Number(1).Text("a")
  // gives 1,"a".
  if (lineStarted_) data_ += ',';
  lineStarted_ = true;
}

RecordWriter& RecordWriter::Number(long value) {
  Separator();
  data_ += std::to_string(value);
  return *this;
}

RecordWriter& RecordWriter::Text(const std::string& value) {
  Separator();
  data_ += '"';
  // The reader ends a quoted string at the next double quote, so one inside would cut the value
  // short. The swap is not undone on reading.
  for (char c : value) data_ += (c == '"') ? '\'' : c;
  data_ += '"';
  return *this;
}

void RecordWriter::EndLine() {
  data_ += "\r\n";
  lineStarted_ = false;
}

RecordReader::RecordReader(std::string data, std::string sourceName)
    : data_(std::move(data)), source_(std::move(sourceName)) {}

void RecordReader::Fail(const std::string& what) {
  // The first error is kept, as later ones may only follow from it.
  if (!error_.empty()) return;
  // Field has already passed the terminator, so line_ may be one too high here; fieldLine_ is
  // where the field began.
  error_ = source_.empty() ? what : source_ + ", line " + std::to_string(fieldLine_) + ": " + what;
}

bool RecordReader::AtEnd() {
  // Works on a copy, so looking ahead consumes nothing. A comma still to come counts as data.
  size_t p = pos_;
  while (p < data_.size() && (data_[p] == ' ' || data_[p] == '\t' || data_[p] == '\r' ||
                              data_[p] == '\n'))
    ++p;
  return p >= data_.size();
}

std::optional<std::string> RecordReader::Field() {
  const size_t n = data_.size();
  fieldLine_ = line_;
  if (pos_ >= n) return std::nullopt;
  while (pos_ < n && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
  std::string value;
  auto atLineEnd = [&](size_t p) { return data_[p] == '\r' || data_[p] == '\n'; };
  // Eats one terminator at most, with CRLF as a single one. Two commas in a row, or a blank line,
  // therefore give an empty field.
  auto consumeTerminator = [&] {
    if (pos_ >= n) return;
    if (data_[pos_] == ',') {
      ++pos_;
    } else if (data_[pos_] == '\r') {
      ++pos_;
      if (pos_ < n && data_[pos_] == '\n') ++pos_;
      ++line_;
    } else if (data_[pos_] == '\n') {
      ++pos_;
      ++line_;
    }
  };
  if (pos_ < n && data_[pos_] == '"') {
    ++pos_;
    size_t close = data_.find('"', pos_);
    // Without a closing quote the value runs to the end of the data.
    if (close == std::string::npos) close = n;
    value = data_.substr(pos_, close - pos_);
    for (char c : value)
      if (c == '\n') ++line_;
    // Anything between the closing quote and the terminator is dropped: "a"xyz,5 reads as a, then
    // 5.
    pos_ = close < n ? close + 1 : n;
    while (pos_ < n && data_[pos_] != ',' && !atLineEnd(pos_)) ++pos_;
    consumeTerminator();
    return value;
  }
  size_t start = pos_;
  while (pos_ < n && data_[pos_] != ',' && !atLineEnd(pos_)) ++pos_;
  value = data_.substr(start, pos_ - start);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  consumeTerminator();
  return value;
}

bool RecordReader::ReadText(std::string& out) {
  if (Failed()) return false;
  auto f = Field();
  if (!f) {
    Fail("unexpected end of file");
    return false;
  }
  out = std::move(*f);
  return true;
}

bool RecordReader::ReadNumber(long& out, long lo, long hi) {
  if (Failed()) return false;
  auto f = Field();
  if (!f) {
    Fail("unexpected end of file");
    return false;
  }
  // The whole field must be a decimal number; it is rounded to the nearest integer.
  const std::string& t = *f;
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  size_t j = i;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
  bool digit = false, point = false;
  for (; j < t.size(); ++j) {
    if (t[j] >= '0' && t[j] <= '9') digit = true;
    else if (t[j] == '.' && !point) point = true;
    else break;
  }
  // An exponent counts only if it has digits; for "1E" j stays at the E and the field is refused
  // below.
  if (digit && j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
    size_t k = j + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    bool expDigit = false;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') {
      ++k;
      expDigit = true;
    }
    if (expDigit) j = k;
  }
  if (!digit || j != t.size()) {
    Fail("\"" + t.substr(0, 20) + "\" is not a number");
    return false;
  }
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  double v = RoundHalfEven(LeadingNumber(t));
  // Tested before the cast, which is undefined for a double outside long. The negated form also
  // refuses NaN.
  if (!(v >= double(lo) && v <= double(hi))) {
    Fail("number " + t.substr(0, 20) + " out of range");
    return false;
  }
  out = static_cast<long>(v);
  return true;
}

bool RecordReader::ReadInt16(int16_t& out) {
  long v = 0;
  if (!ReadNumber(v, -32768, 32767)) return false;
  out = static_cast<int16_t>(v);
  return true;
}

}  // namespace cirvo
