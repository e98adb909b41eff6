// The record syntax shared by the program's text files: fields separated by "," written one
// line per step with CRLF; strings in double quotes without escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cirvo {

class RecordWriter {
 public:
  // Adds one field to the present line.
  RecordWriter& Number(long value);
  RecordWriter& Text(const std::string& value);  // a '"' inside is written as "'"
  // Ends the present line with CRLF.
  void EndLine();
  // A whole line of one field.
  void NumberLine(long value) { Number(value).EndLine(); }
  void TextLine(const std::string& value) { Text(value).EndLine(); }
  const std::string& Data() const { return data_; }

 private:
  void Separator();
  std::string data_;
  bool lineStarted_ = false;
};

// Reads fields one after another whatever the line structure. A failed read sets Error()
// (with the line number) and every later read fails too.
class RecordReader {
 public:
  explicit RecordReader(std::string data, std::string sourceName = std::string());

  // The next field as raw text (quotes removed); nullopt at the end of the data.
  std::optional<std::string> Field();
  // The next field as a string; sets an error at the end of the data.
  bool ReadText(std::string& out);
  // The next field as a number that must fit in [lo, hi]; a non-number, an overflow or the end
  // of the data is an error.
  bool ReadNumber(long& out, long lo, long hi);
  bool ReadInt16(int16_t& out);

  bool AtEnd();
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& what);
  int Line() const { return line_; }

 private:
  std::string data_;
  std::string source_;
  size_t pos_ = 0;
  int line_ = 1;
  int fieldLine_ = 1;  // line on which the last field started
  std::string error_;
};

}  // namespace cirvo
