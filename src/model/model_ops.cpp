/*
 * Edits the element table, in which the parts lie one after another and PartEnd marks where each
 * one stops. Inserting or removing rows shifts all later rows and the ends of the affected parts
 * together, so row numbers held by a caller may be out of date afterwards.
 */
#include "model/model.h"

#include "model/status.h"

namespace cirvo {

int InsertElement(Model& m, int part, int loc, int kind, int label, const std::string& text) {
  if (kind < 1 || kind > 31 || part < 0 || part > 6) return 0;
  int n = 1;
  if (kind >= 25) {
    // A subcircuit instance takes one row per pin pair: size 3, with 6 pins, fills three rows, the
    // later two as continuations.
    n = m.SubSize[kind - 25 <= 7 ? kind - 25 : 0];
    if (n < 1 || n > 3) return 0;
  }
  if (m.PartEnd[7] + n > kMaxRows) {
    m.StatusCode = kStatusTooManyElements;
    return 0;
  }
  if (part > 0 && kind >= 25) {
    m.StatusCode = kStatusNoNesting;
    return 0;
  }
  m.Unsaved = true;
  m.NeedsAnalysis = true;
  for (int p = part + 1; p <= 7; ++p) m.PartEnd[p] = static_cast<int16_t>(m.PartEnd[p] + n);
  // PartEnd already holds the new ends here. Copying from the top down keeps a row from being
  // overwritten before it has moved.
  for (int i = m.PartEnd[7]; i >= m.PartEnd[part + 1] + 1; --i) {
    m.Elements[i] = m.Elements[i - n];
    m.ElementText[i] = m.ElementText[i - n];
  }
  int r = m.PartEnd[part + 1] - n + 1;
  m.Elements[r].Loc = static_cast<int16_t>(loc);
  m.Elements[r].Kind = static_cast<int16_t>(kind);
  m.Elements[r].Label = static_cast<int16_t>(label);
  m.ElementText[r] = text;
  if (n >= 2) {
    ElementRow& next = m.Elements[r + 1];
    next.Kind = kContinuation;
    next.Label = 0;
    next.Loc = static_cast<int16_t>(n == 2 ? loc - 1 : loc - 16);
    m.ElementText[r + 1] = ":-)";
  }
  if (n == 3) {
    ElementRow& last = m.Elements[r + 2];
    last.Kind = kContinuation;
    last.Label = 0;
    last.Loc = static_cast<int16_t>(loc + 16);
    m.ElementText[r + 2] = ":-(";
  }
  return r;
}

int FreeLocator(const Model& m, int start) {
  int sub = m.CurrentSub >= 0 && m.CurrentSub <= 6 ? m.CurrentSub : 0;
  auto rejected = [&](int c) {
    if (c % 16 == 0) return true;
    for (int r = m.PartEnd[sub] + 1; r <= m.PartEnd[sub + 1]; ++r)
      if (m.Elements[r].Loc == c) return true;
    return false;
  };
  // The search stops at -100 even if that place is taken, so it is bounded for starts above it.
  int c = start;
  while (rejected(c) && c != -100) --c;
  return c;
}

int OwnerKind(const Model& m, int row) {
  while (row > 0 && m.Elements[row].Kind == kContinuation) --row;
  return m.Elements[row].Kind;
}

int PartOfRow(const Model& m, int row) {
  for (int p = 0; p < 7; ++p)
    if (row > m.PartEnd[p] && row <= m.PartEnd[p + 1]) return p;
  return -1;
}

void RemoveRows(Model& m, int row, int count) {
  int part = PartOfRow(m, row);
  if (part < 0 || count <= 0) return;
  // The count is cut at the end of the part, so the next part keeps its rows.
  if (row + count - 1 > m.PartEnd[part + 1]) count = m.PartEnd[part + 1] - row + 1;
  for (int i = row; i + count <= m.PartEnd[7]; ++i) {
    m.Elements[i] = m.Elements[i + count];
    m.ElementText[i] = m.ElementText[i + count];
  }
  for (int i = m.PartEnd[7] - count + 1; i <= m.PartEnd[7]; ++i) {
    m.Elements[i] = ElementRow{};
    m.ElementText[i].clear();
  }
  // The ends change last because both loops above need the old total.
  for (int p = part + 1; p <= 7; ++p) m.PartEnd[p] = static_cast<int16_t>(m.PartEnd[p] - count);
}

}  // namespace cirvo
