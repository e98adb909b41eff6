// Building the circuit with the mouse: placing and selecting with the tools, dragging an element
// from edge to edge, erasing and numbering, and the rubber band whose box can be dragged as a
// block or deleted with a key.
#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/frm_main.h"
#include "model/notation.h"

namespace cirvo {

namespace {
// VB's integer division: both operands rounded, the quotient truncated towards zero.
int IntDiv(double a, int b) {
  // The int division drops the fraction towards zero, so IntDiv(-450, 600) is 0 and not -1.
  return static_cast<int>(RoundHalfEven(a)) / b;
}
}  // namespace

// With the NotXor pen a second identical box removes the first. Code that changes the corners
// therefore calls this before and after the change.
void FrmMain::DrawBox() {
  Circuit.Box(BoxX1, BoxY1, BoxX2, BoxY2);
}

// Starts a selection, and just with tool 0 and no selection under way. SelectState 1 means a band
// is awaited or being drawn, 2 that the box stands and can be dragged.
void FrmMain::BandStart() {
  if (CurrentTool != 0 || SelectState != 0) return;
  SetInfo("");
  SelectState = 1;
  MousePointer = MousePointerShape::Crosshair;
  SuppressNext = false;
}

// Also puts the corners in order, which callers rely on: a band drawn from x = 900 back to 300 is
// stored as 300 to 900 from here on. Points on the border count as inside.
bool FrmMain::InBox(float x, float y) {
  if (BoxX2 < BoxX1) std::swap(BoxX1, BoxX2);
  if (BoxY2 < BoxY1) std::swap(BoxY1, BoxY2);
  return BoxX1 <= x && x <= BoxX2 && BoxY1 <= y && y <= BoxY2;
}

void FrmMain::CancelBox() {
  DrawBox();
  SelectState = 0;
  Circuit.Style = LineStyle::Solid;
  MousePointer = MousePointerShape::Default;
  m.SelectedRow = 0;
}

void FrmMain::CircuitMouseDown(int /*button*/, int shift, float x, float y) {
  LstBox.Visible = false;
  if (StatusShown) {
    m.StatusCode = 0;
    StatusShown = false;
    m.StatusDetail.clear();
  }
  CanvasMouseDown = true;
  PasteX = x;
  PasteY = y;
  // The box round the element a message named only shows where: the first click after it
  // takes the box away and does what it would have done without it.
  if (ErrorBoxShown) {
    ErrorBoxShown = false;
    if (SelectState == 2 && BoxX1 == ErrorBox[0] && BoxY1 == ErrorBox[1] && BoxX2 == ErrorBox[2] &&
        BoxY2 == ErrorBox[3]) {
      Circuit.Mode = DrawMode::NotXorPen;
      Circuit.Style = LineStyle::Dot;
      CancelBox();
    }
  }

  if (SelectState == 1 || SelectState == 2) {
    Circuit.Mode = DrawMode::NotXorPen;
    Circuit.Style = LineStyle::Dot;
    if (!InBox(x, y) && SelectState == 2) CancelBox();
    if (SelectState == 1) {
      BoxX1 = BoxX2 = x;
      BoxY1 = BoxY2 = y;
    } else if (SelectState == 2) {
      LastX = x;
      LastY = y;
      OrigX1 = BoxX1, OrigY1 = BoxY1, OrigX2 = BoxX2, OrigY2 = BoxY2;
    }
    return;
  }

  const int loc = Locate(x, y);
  const int r = What(loc);
  m.SelectedRow = static_cast<int16_t>(r);
  int t = CurrentTool;
  if (shift == kShiftMask) {
    if (CurrentTool == 0) t = kText;
    if (CurrentTool == 1) t = kLabelLink;
  }

  LayingWires = false;
  if (CurrentTool <= 10) {
    if (r == 0) {
      if (t == kWire) {
        LayingWires = true;
        LastWireLoc = loc;
        LastWireX = x;
        LastWireY = y;
      }
      m.SelectedRow = static_cast<int16_t>(InsertElement(m, m.CurrentSub, loc, t, 0, ""));
      if (t != 0)
        ShowComponent(m.SelectedRow);
      else
        SetInfo("");
    }
    ShowInfo();
  } else if (CurrentTool == 11) {
    if (r == 0) {
      SetArrow();
      SetInfo("");
    } else {
      DeleteMe(r);
      m.SelectedRow = 0;
    }
  } else if (CurrentTool == 12) {
    if (r > 0) {
      if (m.Elements[r].Label != 0)
        EraseLabel(r);
      else
        MakeNextLabel(m.SelectedRow, shift);
    }
    SetArrow();
  }

  if (t != kText && (shift & (kShiftMask | kCtrlMask | kAltMask)) != 0) Properties();
}

void FrmMain::CircuitMouseMove(int button, int /*shift*/, float x, float y) {
  if ((button & kLeftButton) == 0 || SuppressNext || !CanvasMouseDown) return;
  if (SelectState == 1 || SelectState == 2) {
    DrawBox();
    if (SelectState == 2) {
      // A refused step still moves the reference, so the box waits at the border.
      const float dx = x - LastX;
      if (-BoxX1 < dx && dx < UsableWidth - BoxX2) {
        BoxX1 += dx;
        BoxX2 += dx;
      }
      const float dy = y - LastY;
      if (-BoxY1 < dy && dy < UsableHeight - BoxY2) {
        BoxY1 += dy;
        BoxY2 += dy;
      }
      LastX = x;
      LastY = y;
    } else {
      BoxX2 = x;
      BoxY2 = y;
    }
    DrawBox();
    return;
  }

  if (LayingWires) {
    LayWiresTo(x, y);
    return;
  }
  const int row = m.SelectedRow;
  if (row < 1 || row > kMaxRows) return;
  const int loc = Locate(x, y);
  if (loc == m.Elements[row].Loc || What(loc) != 0) return;
  const int k = OwnerKind(m, row);
  int s = 0;
  if (k >= kFirstInstance && k <= kLastInstance) {
    s = m.SubSize[k - 25];
    // A 4-pin instance stays on vertical edges, a 6-pin one on horizontal edges.
    if ((s == 2 && loc > 0) || (s == 3 && loc < 0)) return;
  }
  EraseSymbol(row);
  m.Elements[row].Loc = static_cast<int16_t>(loc);
  if (s == 2) {
    m.Elements[row + 1].Loc = static_cast<int16_t>(loc - 1);
  } else if (s == 3) {
    m.Elements[row + 1].Loc = static_cast<int16_t>(loc - 16);
    m.Elements[row + 2].Loc = static_cast<int16_t>(loc + 16);
  }
  ShowComponent(row);
  SetArrow();
  m.Unsaved = true;
  m.NeedsAnalysis = true;
}

void FrmMain::LayWiresTo(float x, float y) {
  // The pointer may cross several edges between two moves: the way there is followed in steps
  // shorter than half an edge, so no edge passed is left out.
  const float dx = x - LastWireX, dy = y - LastWireY;
  const int steps =
      std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) / 100)));
  for (int i = 1; i <= steps; ++i) {
    const float px = LastWireX + dx * float(i) / float(steps);
    const float py = LastWireY + dy * float(i) / float(steps);
    if (px < 0 || py < 0 || px > UsableWidth || py > UsableHeight) continue;
    // Close to a node all four edges are as near: the edge is the one the pointer leaves along.
    const auto fromNode = [](float v) { return std::fabs(v - 600.0f * std::round(v / 600.0f)); };
    if (fromNode(px - 300) < 100 && fromNode(py) < 100) continue;
    const int loc = Locate(px, py);
    if (loc == LastWireLoc) continue;
    LastWireLoc = loc;
    if (What(loc) != 0) continue;  // an edge already taken keeps its element
    const int row = InsertElement(m, m.CurrentSub, loc, kWire, 0, "");
    if (row < 1) break;  // the table is full
    m.SelectedRow = static_cast<int16_t>(row);
    ShowComponent(row);
  }
  LastWireX = x;
  LastWireY = y;
  ShowInfo();
}

void FrmMain::CircuitMouseUp(int button, int /*shift*/, float x, float y) {
  LayingWires = false;
  SuppressNext = false;
  CanvasMouseDown = false;
  if (button == kLeftButton && (SelectState == 1 || SelectState == 2)) {
    DrawBox();
    BoxX1 = static_cast<float>(IntDiv(BoxX1 + 299, 600) * 600 + 1);
    BoxX2 = static_cast<float>(IntDiv(BoxX2 + 301, 600) * 600 - 1);
    BoxY1 = static_cast<float>(IntDiv(BoxY1 - 1, 600) * 600 + 301);
    BoxY2 = static_cast<float>(IntDiv(BoxY2 + 1, 600) * 600 + 299);
    DrawBox();
    MousePointer = MousePointerShape::Default;
    if (SelectState == 1)
      SelectState = 2;
    else
      MoveComponents();
  } else if (button == kRightButton) {
    PopupMenu(x, y);
  }
}

// A continuation row is judged by its instance's first row, so the whole instance is in or out
// together. A ground below the box's bottom edge is lifted by groundShift first, so that one
// hanging just under the box still counts.
void FrmMain::ReferencePoint(int i, float groundShift, float boxBottom, float& x, float& y) const {
  const int first = m.Elements[i].Kind == kContinuation ? FirstRowOfInstance(i) : i;
  ElementCentre(m.Elements[first].Loc, x, y);
  if (m.Elements[first].Kind == kGround && y > boxBottom) y -= groundShift;
}

void FrmMain::MoveComponents() {
  const int cols = IntDiv(BoxX1 - OrigX1, 600);
  // One column is 1 in a locator and one row is 16, so a box moved 1200 right and 600 down gives
  // 16 + 2 = 18.
  int delta = static_cast<int>(RoundHalfEven(16.0 * (BoxY1 - OrigY1) / 600.0 + cols));
  const int sub = m.CurrentSub;
  const int first = m.PartEnd[sub] + 1, last = m.PartEnd[sub + 1];
  std::array<bool, kMaxRows + 1> moving{};
  for (int i = first; i <= last; ++i) {
    float x, y;
    ReferencePoint(i, 300, OrigY2, x, y);
    moving[i] = OrigX1 <= x && x <= OrigX2 && OrigY1 <= y && y <= OrigY2;
    // An element that stays would be covered by the moved box.
    if (InBox(x, y) && !moving[i]) delta = 0;
  }
  if (delta != 0) {
    for (int i = first; i <= last; ++i) {
      if (!moving[i]) continue;
      int16_t& loc = m.Elements[i].Loc;
      // Vertical edges have negative locators and count away from zero: with delta 18, -40 becomes
      // -58 and 40 becomes 58.
      loc = static_cast<int16_t>(loc + (loc < 0 ? -delta : (loc > 0 ? delta : 0)));
    }
    m.NeedsAnalysis = true;
    m.Unsaved = true;
  } else {
    BoxX1 = OrigX1, BoxY1 = OrigY1, BoxX2 = OrigX2, BoxY2 = OrigY2;
  }
  RefreshCircuit();
  SuppressNext = false;
}

void FrmMain::CircuitKeyDown(int keyCode) {
  if (keyCode != kKeyDelete && keyCode != kKeyBack) return;
  if (SelectState != 2) return;
  DeleteBoxContents();
}

void FrmMain::DeleteBoxContents() {
  UndoCount = 1;
  int a = m.PartEnd[m.CurrentSub] + 1;
  int steps = 0;
  // PartEnd is read afresh on each turn because deleting shortens the part. The step limit ends
  // the loop even if the rows never run out.
  while (steps < 200 && a <= m.PartEnd[m.CurrentSub + 1]) {
    ++steps;
    if (m.Elements[a].Kind == kContinuation) {
      ++a;
      continue;
    }
    float x, y;
    ElementCentre(m.Elements[a].Loc, x, y);
    if (m.Elements[a].Kind == kGround && y > BoxY2) y -= 3;
    if (InBox(x, y))
      DeleteMe(a);  // the next rows move up into a
    else
      ++a;
  }
  if (steps >= 200)
    host.MessageBox("Error in removing subcircuit", "", MsgButtons::Ok, MsgIcon::None);
  CancelBox();
}

}  // namespace cirvo
