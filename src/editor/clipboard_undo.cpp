// Deleting into the undo buffer, putting it back, and moving parts of the circuit through the
// clipboard as "Cirvo circuit" text, which Paste reads back into the same buffer.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "analysis/netlist.h"
#include "editor/frm_main.h"
#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

namespace {

const char* const kClipboardMagic = "Cirvo circuit";
const char* const kCrLf = "\r\n";

int Sign(int x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

std::string Num(int x) {
  return NumberText(static_cast<double>(x));
}

std::string ClipboardLine(int loc, int kind, int col2, int col3, const std::string& text) {
  return Num(loc) + ";" + Num(kind) + ";" + Num(col2) + ";" + Num(col3) + "; " + text + kCrLf;
}

// Removes rows and keeps the variable component pointing at the same element.
void RemoveRowsKeepingVariable(Model& m, int row, int count) {
  RemoveRows(m, row, count);
  if (m.VariableElement >= row + count)
    m.VariableElement = static_cast<int16_t>(m.VariableElement - count);
  else if (m.VariableElement >= row)
    m.VariableElement = 0;
}

// One clipboard line as the reader takes it: a number up to each ";" and one character skipped
// after it (so a minus sign there is lost), then the text up to the line end.
bool ReadClipboardRow(std::string& rest, std::array<int16_t, 4>& row, std::string& text) {
  for (int c = 0; c < 4; ++c) {
    size_t p = rest.find(';');
    if (p == std::string::npos) return false;
    row[size_t(c)] = RoundToInt16(LeadingNumber(rest.substr(0, p)));
    rest.erase(0, std::min(rest.size(), p + 2));
  }
  // Lines end in CR LF; a clipboard that turned them into LF alone reads the same.
  size_t end = rest.find_first_of("\r\n");
  if (end == std::string::npos) {
    text = rest;
    rest.clear();
  } else {
    text = rest.substr(0, end);
    size_t next = end + 1;
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    rest.erase(0, next);
  }
  return true;
}

}  // namespace

void FrmMain::BoxOrigin(float& w, float& h, int& origin) const {
  if (SelectState != 0) {
    w = BoxX2 - BoxX1;
    h = BoxY2 - BoxY1;
    origin = (static_cast<int>(RoundHalfEven(BoxY1)) / 600) * 16 +
             static_cast<int>(RoundHalfEven(BoxX1)) / 600;
  } else if (m.SelectedRow > 0) {
    // A single element is written at the relative locator -16: upright, one row below the
    // paste point.
    const int l = m.Elements[m.SelectedRow].Loc;
    w = 600;
    h = 1200;
    origin = Sign(l) * (l + 16);
  } else {
    w = h = 0;
    origin = 0;
  }
}

std::string FrmMain::ClipboardHeader(float w, float h, int origin) const {
  return std::string(kClipboardMagic) + kCrLf + NumberText(w) + ";" + NumberText(h) + ";" +
         Num(origin) + "; 1 ; CIRVO 01" + kCrLf;
}

void FrmMain::StoreUndoRow(int row, int part) {
  auto& u = UndoRows[size_t(UndoCount)];
  u[0] = m.Elements[row].Loc;
  u[1] = m.Elements[row].Kind;
  u[2] = m.Elements[row].Label;
  u[3] = static_cast<int16_t>(part);
  UndoText[size_t(UndoCount)] = m.ElementText[row];
  // Row 150 is never given back; it takes every further row.
  if (UndoCount >= kUndoRows)
    host.Beep();
  else
    ++UndoCount;
}

void FrmMain::DeleteMe(int mark) {
  if (mark < 1 || mark > m.PartEnd[7]) return;
  if (m.Elements[mark].Kind == kContinuation) mark = FirstRowOfInstance(mark);
  UndoKind = 1;
  mnuEdit[0].Enabled = true;
  m.Unsaved = true;
  m.NeedsAnalysis = true;
  if (SelectState != 2) UndoCount = 1;  // a box delete collects one batch
  const int k = m.Elements[mark].Kind;
  const int n = m.Elements[mark].Label;
  if (k < 25 && m.CurrentSub == 0 && n >= 0 && n <= 10) {
    UndoProbeKind[size_t(n)] = m.ProbeKind[size_t(n)];
    m.ProbeKind[size_t(n)] = kProbeFree;
  }
  SetInfo("Gone !  ");
  EraseSymbol(mark);
  if (mark == m.VariableElement) m.VariableElement = 0;
  const bool instance = k >= kFirstInstance && k <= kLastInstance;
  int rows = instance ? m.SubSize[k - 25] : 1;
  if (rows < 1) rows = 1;
  if (k == kVoltageSource || k == kCurrentSource) {
    m.EditGenName = UpperFirst(m.ElementText[mark], 5);
    const int g = WhichGenerator(m, mark);
    if (g >= 1 && g <= 4)
      for (auto& s : m.Generators[g].Setting) s.clear();
  }
  for (int j = 0; j < rows; ++j) StoreUndoRow(mark + j, m.CurrentSub);
  RemoveRowsKeepingVariable(m, mark, rows);

  if (instance) {
    const int s = k - 25;
    m.CurrentSub = static_cast<int16_t>(s);
    bool another = false;
    for (int r = 1; r <= m.PartEnd[1]; ++r)
      if (m.Elements[r].Kind == k) another = true;
    const size_t pointerRow = size_t(UndoCount - 1);
    if (another) {
      UndoRows[pointerRow][2] = static_cast<int16_t>(UndoCount - 1);
    } else {
      // The last instance takes its subcircuit along, so Undo and Paste can bring it back.
      const int count = m.PartEnd[s + 1] - m.PartEnd[s];
      UndoRows[pointerRow][2] = static_cast<int16_t>(UndoCount + count - 1);
      for (int j = 0; j < count; ++j) {
        const int r = m.PartEnd[s] + 1;
        StoreUndoRow(r, s);
        RemoveRowsKeepingVariable(m, r, 1);
      }
      m.SubSize[s] = 0;
    }
    m.CurrentSub = 0;
  }
}

void FrmMain::Undo() {
  const int sub = m.CurrentSub;
  int i = 1;
  while (i < UndoCount) {
    auto& u = UndoRows[size_t(i)];
    // A continuation row comes back with its instance; one left over from an instance that
    // could not be placed would stand for nothing.
    if (u[1] == kContinuation) {
      ++i;
      continue;
    }
    int loc = u[0];
    if (What(loc) != 0) loc = FreeLocator(m, -33);
    const int kind = u[1];
    int label = u[2];
    if (label > 9 || label < 0) label = 0;
    if (sub == 0 && label != 0 && m.ProbeKind[size_t(label)] != kProbeFree) label = 0;
    const bool instance = kind >= kFirstInstance && kind <= kLastInstance;
    if (instance) {
      m.SubSize[kind - 25] = m.SubSizeSaved[kind - 25];
      label = 0;
    }
    m.SelectedRow =
        static_cast<int16_t>(InsertElement(m, sub, loc, kind, label, UndoText[size_t(i)]));
    if (sub == 0 && label != 0) m.ProbeKind[size_t(label)] = UndoProbeKind[size_t(label)];
    ShowComponent(m.SelectedRow);
    int e = i + 1;
    const int size = instance ? m.SubSize[kind - 25] : 0;
    // An instance of a subcircuit that is not known has no rows to skip or content to bring.
    if (instance && size >= 1 && size <= 3) {
      e = i + size;
      const int last = i + size - 1;
      int a = last < UndoCount ? UndoRows[size_t(last)][2] : 0;
      if (a >= UndoCount) a = UndoCount - 1;  // a pointer past the buffer brings nothing more
      if (a >= e) {
        const int s = kind - 25;
        for (int j = e; j <= a; ++j)
          InsertElement(m, s, UndoRows[size_t(j)][0], UndoRows[size_t(j)][1],
                        UndoRows[size_t(j)][2], UndoText[size_t(j)]);
        ReNumber(m, s);
        e = a + 1;
      }
    }
    i = e;
  }
  SetInfo("Back again");
  m.NeedsAnalysis = true;
  UndoKind = 0;
  mnuEdit[0].Enabled = false;
}

void FrmMain::MnuEditClick(int index) {
  switch (index) {
    case 0:
      EditUndo();
      break;
    case 2:
      EditCut();
      break;
    case 3:
      EditCopySelection();
      break;
    case 4:
      EditCopyCircuit();
      break;
    case 5:
      EditPaste();
      break;
    default:
      break;
  }
}

void FrmMain::EditUndo() {
  if (UndoKind == 1)
    Undo();
  else if (UndoKind == 2)
    UndoSymbolEdit();
  else
    SetInfo("Nothing to undo");
  SetArrow();
}

void FrmMain::EditCut() {
  float w, h;
  int origin;
  BoxOrigin(w, h, origin);
  if (SelectState == 2) {
    DeleteBoxContents();
  } else if (SelectState == 0) {
    if (m.SelectedRow == 0) {
      SetInfo("Select something to cut");
      host.Beep();
      return;
    }
    DeleteMe(m.SelectedRow);
  }
  std::string text = ClipboardHeader(w, h, origin);
  for (int i = 1; i < UndoCount; ++i) {
    const auto& u = UndoRows[size_t(i)];
    const int loc = u[3] == 0 ? u[0] - Sign(u[0]) * origin : u[0];
    text += ClipboardLine(loc, u[1], u[2], u[3], UndoText[size_t(i)]);
  }
  host.SetClipboardText("");
  host.SetClipboardText(text);
  SetArrow();
}

void FrmMain::EditCopySelection() {
  float w, h;
  int origin;
  BoxOrigin(w, h, origin);
  const int sub = m.CurrentSub;
  auto line = [&](int r) {
    const int l = m.Elements[r].Loc;
    const int loc = sub == 0 ? l - Sign(l) * origin : l;
    return ClipboardLine(loc, m.Elements[r].Kind, m.Elements[r].Label, sub, m.ElementText[r]);
  };
  std::string text = ClipboardHeader(w, h, origin);
  if (SelectState != 0) {
    for (int r = m.PartEnd[sub] + 1; r <= m.PartEnd[sub + 1]; ++r) {
      float x, y;
      ReferencePoint(r, 3, BoxY2, x, y);
      if (InBox(x, y)) text += line(r);
    }
  } else if (m.SelectedRow > 0) {
    text += line(m.SelectedRow);
  } else {
    SetInfo("Nothing to copy from here");
    return;
  }
  host.SetClipboardText("");
  host.SetClipboardText(text);
  SetArrow();
}

void FrmMain::EditCopyCircuit() {
  host.SetClipboardText("");
  // The kept picture leaves the grid dots out.
  PersistentBitmap = true;
  RefreshCircuit();
  host.SetClipboardBitmap(Circuit.Snapshot());
  Circuit.Cls();
  PersistentBitmap = false;
  SetArrow();
}

void FrmMain::EditPaste() {
  std::string rest = host.ClipboardText();
  if (!(rest.size() > 20 && rest.rfind(kClipboardMagic, 0) == 0)) {
    SetInfo("Nothing to paste");
    SetArrow();
    return;
  }
  // The header line: "Cirvo circuit" and its line end.
  const size_t firstEnd = rest.find('\n');
  rest.erase(0, firstEnd == std::string::npos ? rest.size() : firstEnd + 1);
  int col = 0, row = 0;
  if (m.CurrentSub == 0) {
    col = std::max(0, static_cast<int>(RoundHalfEven(PasteX - 300)) / 600);
    row = std::max(0, static_cast<int>(RoundHalfEven(PasteY)) / 600 - 1);
  }
  PasteX = static_cast<float>(col);
  PasteY = static_cast<float>(row);
  const int origin = 16 * row + col;

  int i = 0, s = 0;
  bool collision = false;
  while (rest.size() > 8 && i < 100) {
    auto& u = UndoRows[size_t(i)];
    if (!ReadClipboardRow(rest, u, UndoText[size_t(i)])) break;
    if (u[3] == 0) {
      u[0] = static_cast<int16_t>(u[0] + Sign(u[0]) * origin);
      if (What(u[0]) != 0) collision = true;
      if (u[1] > 25) s = u[1] - 25;
      ++i;
    } else if (s > 0 && s <= 6 && i > 0) {
      if (m.PartEnd[s + 1] > m.PartEnd[s]) {
        // The subcircuit is here already: the instance brings no content.
        UndoRows[size_t(i - 1)][2] = static_cast<int16_t>(i - 1);
      } else {
        ++i;
      }
    } else {
      ++i;
    }
  }
  UndoCount = static_cast<int16_t>(i);

  // A box still on the canvas is taken away before the new one is drawn.
  if (SelectState == 1 || SelectState == 2) {
    Circuit.Mode = DrawMode::NotXorPen;
    DrawBox();
    SelectState = 0;
  }
  BoxX1 = 600.0f * col + 1;
  BoxX2 = BoxX1 + UndoRows[0][0] - 2;
  BoxY1 = 600.0f * row + 301;
  BoxY2 = BoxY1 + UndoRows[0][1] - 2;
  if (BoxX2 >= UsableWidth || BoxY2 >= UsableHeight) {
    collision = true;
  } else {
    SelectState = 2;
    Circuit.Mode = DrawMode::NotXorPen;
    Circuit.Style = LineStyle::Dot;
    DrawBox();
  }
  if (collision) {
    SetInfo("Try Paste elsewere");
  } else {
    // A paste is all or nothing: when its rows do not all fit, the circuit stays as it was.
    const auto before = std::make_unique<Model>(m);
    m.StatusCode = 0;
    Undo();
    if (m.StatusCode == kStatusTooManyElements) {
      m = *before;
      SelectState = 0;
      RefreshCircuit();
      SetInfo("Paste does not fit: a circuit holds at most " + std::to_string(kMaxRows) + " rows");
    } else {
      if (m.StatusCode == 0) m.StatusCode = before->StatusCode;
      ReNumber(m, m.CurrentSub);
    }
  }
  SetArrow();
}

void FrmMain::Duplicate() {
  if (m.SelectedRow == 0) {
    SetInfo(SelectState != 0 ? "Duplicate by cut-paste-paste" : "Nothing to duplicate");
    return;
  }
  const int from = m.SelectedRow;
  const int r = InsertElement(m, m.CurrentSub, FreeLocator(m, -21), m.Elements[from].Kind, 0,
                              m.ElementText[from]);
  ShowComponent(r);
  m.SelectedRow = static_cast<int16_t>(r);
  ShowInfo();
}

}  // namespace cirvo
