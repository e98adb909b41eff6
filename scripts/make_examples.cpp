// Writes the example circuits of data/examples/ (all but the three hand-made ones). Run it after
// changing an example here, then check each with cirvo-cli time:
//
//   g++ -std=c++20 -O1 -I src -I tests scripts/make_examples.cpp tests/support/circuit_builder.cpp
//       build-NAME/libcirvo_core.a -o /tmp/make_examples && /tmp/make_examples data/examples
//
// Every circuit carries a description (CircuitInfo) that tells the new user what it shows.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/model.h"
#include "model/status.h"
#include "support/circuit_builder.h"

using cirvo::Model;
using cirvo::test::CircuitBuilder;

namespace {

// Both folders are set in main before the first Make and stay unchanged afterwards. Make puts a
// slash between g_folder and the file name, so the folder is given without one.
std::string g_folder;
std::string g_programFolder;
// Counts the circuits whose save ended with a status other than 0. Make carries on after such a
// failure, so one run reports all of them, and main turns the count into the exit status.
int g_failures = 0;

// Starts a fresh circuit with the start-up defaults, lets build draw it and saves it.
void Make(const std::string& name, const std::string& info,
          const std::function<void(Model&, CircuitBuilder&)>& build) {
  // A new model for each circuit keeps drawings, generators, waves and channel texts of one
  // example from leaking into the next.
  auto m = std::make_unique<Model>();
  // The program folder is in place before the start-up defaults are applied, and build comes after
  // them. Settings that build leaves alone, such as SweepSettings[8] in several examples,
  // therefore keep their start-up value.
  m->ProgramFolder = g_programFolder;
  cirvo::ApplyStartDefaults(*m);
  CircuitBuilder b(*m);
  build(*m, b);
  // Set after build has run, so the text passed to Make is the one that is saved, whatever build
  // did to the model.
  m->CircuitInfo = info;
  // SaveCircuit is given nothing but the model, so the target path has to be stored there before
  // the call.
  m->CircuitPath = g_folder + "/" + name;
  cirvo::SaveCircuit(*m);
  // The outcome of the save is read from the model's status code, as the call itself is not
  // tested. The message goes to stderr, apart from the "wrote" lines on stdout.
  if (m->StatusCode != 0) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), cirvo::StatusLine(*m).c_str());
    ++g_failures;
  } else {
    std::printf("wrote %s\n", m->CircuitPath.c_str());
  }
}

// The symbol of subcircuit sub: a boxed Z with a lead on each side, as drawn in the symbol
// editor (a word's bit is 0 where the pixel is dark; 32767 is an empty band of 15 pixels).
void BoxSymbol(Model& m, int sub) {
  // The array length is fixed by kSymbolWords. A list that is too long does not compile, but a
  // short one does: the language fills the rest with 0, and words of 0 would show as dark bands.
  static const int16_t kWords[cirvo::kSymbolWords] = {
      32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
      32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
      32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32736, 0,     16383,
      32751, 31,    16383, 32751, 31,    16383, 32751, 32671, 16383, 32751, 32671, 16383, 32751,
      32383, 16383, 32751, 32383, 16383, 32751, 31231, 16383, 15,    31231, 15,    32751, 26623,
      16383, 32751, 26623, 16383, 32751, 8191,  16383, 32751, 8191,  16383, 32751, 31,    16383,
      32751, 31,    16383, 32751, 32767, 16383, 32736, 0,     16383, 32767, 32767, 32767, 32767,
      32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
      32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
      32767, 32767, 32767, 32767, 32767, 32767};
  // The subcircuit number is used directly as the index, without a check, so subcircuit 1 has its
  // symbol in element 1. The caller must pass a number for which SubSymbol has an element.
  for (int j = 0; j < cirvo::kSymbolWords; ++j) m.SubSymbol[size_t(sub)][size_t(j)] = kWords[j];
}

// Channel k's "Y/div, Shift" text.
void Channel(Model& m, int k, const std::string& text) {
  // Probe numbers count from 1 and index the array as they are. The same array holds the sweep
  // texts that the examples write to elements 7 and 8, so a channel number must not reach those.
  m.SweepSettings[size_t(k)] = text;
}

// Source name in column col, its output across a 1k load to ground watched by probe p.
void LoadedSource(CircuitBuilder& b, int col, const char* name, int p) {
  // The name only places the source. The caller must also define a generator with the same name,
  // before or after this call, as the examples do in both orders.
  b.V(b.Ve(col, 1), name);
  b.Ground(col, 2);
  b.Wire(b.H(col, 1));
  // The circuit fills columns col and col + 1. Callers that place several start them three columns
  // apart (1, 4, 7, 10), which leaves an empty column between neighbours so that their nodes do
  // not touch. The top of the load, at column col + 1, is free for further parts, as gen_agc.ckt
  // uses it.
  b.R(b.Ve(col + 1, 1), "1k", b.VoltageProbe(p));
  b.Ground(col + 1, 2);
}

}  // namespace

int main(int argc, char** argv) {
  // The defaults are relative paths, so a run without arguments has to start in the folder that
  // holds data. The program folder can be given only together with the output folder, as it is the
  // second argument.
  g_folder = argc > 1 ? argv[1] : "data/examples";
  g_programFolder = argc > 2 ? argv[2] : "data";

  // The ringing follows from the values: the square root of L/C is 100 ohm, and 100 / 10 ohm gives
  // Q = 10. The ring decays with 2L/R = 2 ms, so it is down to about 29 % when the next edge comes
  // after 2.5 ms.
  Make("series_rlc.ckt",
       "Series RLC: a square wave of 0 and 1 V from the Steps generator (2.5 ms per step) "
       "drives 10 ohm, 10 mH and 1 uF. Probe 1 is the capacitor voltage, which rings at "
       "1.59 kHz (Q = 10) after every edge; probe 2 is the loop current through the "
       "inductor (current probe, 5 mA/div).",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Step1");
         b.Ground(1, 2);
         // The list of heights is one text with its lines parted by CR LF. Two steps of 2.5 ms
         // make a period of 5 ms.
         b.Generator(1, "Step1", "2.5m", "0", "1", "1\r\n0");
         b.R(b.H(1, 1), "10");
         b.L(b.H(2, 1), "10m", b.CurrentProbe(2));
         b.C(b.Ve(3, 1), "1u", b.VoltageProbe(1));
         b.Ground(3, 2);
         Channel(m, 1, "0.5V,-1");
         // An edge of 1 V into 100 ohm gives a current peak of just under 10 mA, about two
         // divisions at 5 mA each.
         Channel(m, 2, "5m,2");
         m.SweepSettings[7] = "1m";
         m.SweepSettings[8] = "10";
       });

  // The load and capacitor give 1k x 100 uF = 100 ms against a period of 20 ms, so the voltage
  // falls by less than a fifth between peaks, under 2 V of the 10 V.
  Make("half_wave_rectifier.ckt",
       "Half-wave rectifier: a 50 Hz sine of 10 V amplitude (probe 1) charges 100 uF through "
       "one diode (1 ohm on); the 1k load discharges it between the peaks. Probe 2 is the "
       "capacitor voltage with its ripple; the diode conducts only for a short time near "
       "each positive peak. Try a larger capacitor or a smaller load.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Sine1", b.VoltageProbe(1));
         b.Ground(1, 2);
         // For the sine generators the first text is the frequency, the third the amplitude and
         // the fourth the offset. The name must be the one the source was placed with.
         b.Generator(1, "Sine1", "50", "0", "10", "0");
         b.D(b.H(1, 1), "1");
         b.C(b.Ve(2, 1), "100u", b.VoltageProbe(2));
         b.Ground(2, 2);
         b.Wire(b.H(2, 1));
         b.R(b.Ve(3, 1), "1k");
         b.Ground(3, 2);
         Channel(m, 1, "5V,0");
         Channel(m, 2, "5V,-3");
         m.SweepSettings[7] = "10m";
         m.SweepSettings[8] = "10";
       });

  // The overshoot comes from light damping: the square root of 10 mH / 470 uF is about 4.6 ohm,
  // far below the 100 ohm load. The load and 470 uF alone give a decay time of 2RC = 94 ms, in
  // line with the settling time in the text.
  Make("bridge_rectifier.ckt",
       "Full-wave bridge rectifier with an LC filter: a 50 Hz sine of 15 V amplitude "
       "(probe 1) through 1 ohm feeds four diodes (0.1 ohm on) into 100 uF; 10 mH and "
       "470 uF filter that into the 100 ohm load. Probe 2 is the output voltage: the LC "
       "filter overshoots to about 21 V at the start and settles within about 100 ms (run "
       "with Repeat) to near 13.5 V with a ripple of twice the mains frequency. The diodes "
       "switch the circuit between its configurations every half period.",
       [](Model& m, CircuitBuilder& b) {
         // Bridge legs in columns 2 and 6: A = (2,2), B = (6,2), plus at row 1, minus at row 3.
         b.D(b.Ve(2, 1), "0.1");  // A -> plus
         b.D(b.Ve(2, 2), "0.1");  // minus -> A
         b.D(b.Ve(6, 1), "0.1");  // B -> plus
         b.D(b.Ve(6, 2), "0.1");  // minus -> B
         b.WireRun(2, 1, 6, 1);
         // These two runs are the plus and minus rails. Neither is grounded: the ground of this
         // circuit is at B, so both rails move against it.
         b.WireRun(2, 3, 6, 3);
         // Filter inside the bridge: C across plus and minus, then L from plus down to (4,2),
         // C and R from there to minus.
         b.C(b.Ve(3, 1), "100u");
         // The capacitor ends at row 2, and this wire takes it on to the minus rail at row 3.
         // Without it the capacitor would hang loose and not filter.
         b.Wire(b.Ve(3, 2));
         b.L(b.Ve(4, 1), "10m");
         // The probe reads the voltage across this capacitor, not a node against ground. That
         // matters here, as the minus rail is not at ground potential.
         b.C(b.Ve(4, 2), "470u", b.VoltageProbe(2));
         // Takes the filter output one column to the right, so that the load stands beside the
         // capacitor and both end on the minus rail.
         b.Wire(b.H(4, 2));
         b.R(b.Ve(5, 2), "100");
         // The source on the left, its return around the bottom to B.
         b.Wire(b.H(1, 2));
         b.V(b.Ve(1, 2), "Sine1", b.VoltageProbe(1));
         b.R(b.Ve(1, 3), "1");
         b.Wire(b.Ve(1, 4));
         // The return path goes below the bridge in row 5 and up column 7 to B. A shorter path
         // along row 3 would touch the minus rail and short one of the diodes through the source's
         // return.
         b.WireRun(1, 5, 7, 5);
         b.WireRun(7, 2, 7, 5);
         b.Wire(b.H(6, 2));
         b.Ground(7, 5);
         b.Generator(1, "Sine1", "50", "0", "15", "0");
         Channel(m, 1, "10V,0");
         Channel(m, 2, "5V,-3");
         m.SweepSettings[7] = "10m";
         m.SweepSettings[8] = "5";
       });

  // The load has L/R = 20 mH / 2 ohm = 10 ms, while six caps in a 20 ms period last 3.3 ms each.
  // The current can therefore follow the caps only slightly.
  Make("thyristor_rectifier.ckt",
       "Thyristor rectifier generator: a six-pulse phase-controlled rectifier on 230 V, "
       "50 Hz mains, fired at alpha = 30 degrees, feeds an inductive load (2 ohm, 20 mH). "
       "Probe 1 is the rectifier voltage with its six caps per period; probe 2 the load "
       "current, smoothed by the inductor. Change Alpha in the generator to control the "
       "mean voltage.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Rect1", b.VoltageProbe(1));
         b.Ground(1, 2);
         // The texts are, in order, the number of pulses, the mains voltage, its frequency and the
         // firing angle alpha in degrees.
         b.Generator(1, "Rect1", "6", "230", "50", "30");
         b.R(b.H(1, 1), "2", b.CurrentProbe(2));
         b.L(b.Ve(2, 1), "20m");
         b.Ground(2, 2);
         Channel(m, 1, "100V,-3");
         Channel(m, 2, "50,-3");
         m.SweepSettings[7] = "4m";
         m.SweepSettings[8] = "5";
       });

  Make("phase_control.ckt",
       "Phase control with a thyristor: the diode option T makes the diode a thyristor "
       "gated by the sine whose name holds \"*\" (here Sin*2: a gate window of 2 twelfths "
       "of the period). With the option 3T the window is centred 3 twelfths (90 degrees) "
       "into each period, so the thyristor fires at 75 degrees and conducts until its "
       "current ends at 180 degrees. Probe 1 is the mains sine, probe 2 the load voltage.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Sin*2", b.VoltageProbe(1));
         b.Ground(1, 2);
         // The star and the digit are part of the generator's name and also set the gate, so the
         // placed source and the generator must both carry exactly this text. Renaming it to a
         // plain sine would take the gate away from the thyristor.
         b.Generator(1, "Sin*2", "50", "0", "10", "0");
         b.D(b.H(1, 1), "1,3T");
         b.R(b.Ve(2, 1), "1k", b.VoltageProbe(2));
         b.Ground(2, 2);
         Channel(m, 1, "5V,0");
         Channel(m, 2, "5V,-3");
         m.SweepSettings[7] = "4m";
       });

  // The sine lies above 0.5 V from 30 to 150 degrees, which is 120 of 360 degrees, so the mean
  // output is 12 V / 3 = 4 V. The load then takes 0.4 A. The inductor current swings by (12 - 4) V
  // x 0.33 ms / 10 mH = 0.27 A, from about 0.27 to 0.53 A, and so does not reach zero.
  Make("buck_converter.ckt",
       "Buck converter: a 12 V constant source is chopped by a switch of option P, which is "
       "on while probe 3 is positive. Probe 3 is a 1 kHz sine of 1 V with an offset of "
       "-0.5 V, so the switch is on a third of each period. The freewheeling diode has the "
       "option 3F: it is coupled to the switch driven by probe 3 and takes over the "
       "inductor current in the same step as the switch opens. 10 mH and 100 uF filter "
       "the chopped voltage into the 10 ohm load. Probe 1 is the output voltage, settling "
       "near 4 V; probe 2 the inductor current.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Const");
         b.Ground(1, 2);
         b.Generator(1, "Const", "12");
         // The 3 in this option and in that of the freewheeling diode is the number of the probe
         // in the control circuit below. If that probe gets another number, both options must
         // change with it.
         b.D(b.H(1, 1), "0.01,3P");   // the switch, driven by probe 3
         b.D(b.Ve(2, 1), "0.01,3F");  // freewheeling diode, conducting upwards
         b.Ground(2, 2);
         b.L(b.H(2, 1), "10m", b.CurrentProbe(2));
         b.C(b.Ve(3, 1), "100u", b.VoltageProbe(1));
         b.Ground(3, 2);
         b.Wire(b.H(3, 1));
         b.R(b.Ve(4, 1), "10");
         b.Ground(4, 2);
         // The control: a sine with a negative offset.
         LoadedSource(b, 6, "Sine1", 3);
         b.Generator(2, "Sine1", "1k", "0", "1", "-0.5");
         Channel(m, 1, "2V,-3");
         Channel(m, 2, "0.5,-1");
         Channel(m, 3, "1V,2");
         m.SweepSettings[7] = "2m";
         m.SweepSettings[8] = "10";
       });

  // At 100 Hz the two sections together pass about 0.23 of the input, as the second loads the
  // first: the damping term is 628 x (1 + 1 + 4.7) ms = 4.2. The 1M load is too large to change
  // this noticeably.
  Make("subcircuit_ladder.ckt",
       "A circuit with a subcircuit: subcircuit 1 is an RC section (resistor \"@\", 1 uF to "
       "ground). Two instances in series make a two-pole low-pass; each instance's text "
       "gives the value of its \"@\" resistor (1k and 4k7). A 100 Hz sine of 1 V (probe 1) "
       "drives the ladder; probe 2 is the output across the 1M load.",
       [](Model& m, CircuitBuilder& b) {
         b.DefineSubcircuit(1, 1);
         // Written after the subcircuit is defined, so these words are the ones that remain
         // whatever the definition puts there.
         BoxSymbol(m, 1);
         // Parts drawn from here on belong to subcircuit 1, until InPart(0) goes back to the main
         // circuit. Both use the same column and row numbers, so a missing switch back would put
         // the source and the instances on top of the RC section.
         b.InPart(1);
         b.R(b.H(1, 1), "@");
         b.WireRun(2, 1, 5, 1);
         b.C(b.Ve(3, 1), "1u");
         b.Ground(3, 2);
         b.InPart(0);
         b.V(b.Ve(1, 1), "Sine1", b.VoltageProbe(1));
         b.Ground(1, 2);
         b.Generator(1, "Sine1", "100", "0", "1", "0");
         // The two instances stand end to end in row 1 and share the node at column 2. The text of
         // an instance replaces the "@" of its own resistor, so one drawing serves both values.
         b.Instance(1, b.H(1, 1), "1k");
         b.Instance(1, b.H(2, 1), "4k7");
         b.R(b.Ve(3, 1), "1M", b.VoltageProbe(2));
         b.Ground(3, 2);
         Channel(m, 1, "0.5V,0");
         Channel(m, 2, "0.5V,-2");
         m.SweepSettings[7] = "5m";
       });

  // The two sources stand on top of each other in column 1 and their voltages add, so at the start
  // the capacitor charges towards 1 + 2 = 3 V.
  Make("gen_variable_dc.ckt",
       "Variable DC source and constant source: Var1 (start 1 V, 0.1 V per step of the "
       "Var scroll bar below the scope screen) in series with a constant 2 V charges 10 uF "
       "through 1k. Probe 1 is the capacitor voltage. Move the scroll bar during a sweep "
       "and watch the capacitor follow with its 10 ms time constant.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Var1");
         b.V(b.Ve(1, 2), "Const");
         b.Ground(1, 3);
         b.Generator(1, "Var1", "1", "0.1");
         b.Generator(2, "Const", "2");
         b.R(b.H(1, 1), "1k");
         b.C(b.Ve(2, 1), "10u", b.VoltageProbe(1));
         // The lower end of the two stacked sources is at row 3, so the capacitor's foot is
         // brought down to the same row.
         b.WireRun(2, 2, 2, 3);
         b.Ground(2, 3);
         Channel(m, 1, "1V,-3");
         m.SweepSettings[7] = "10m";
       });

  // The editor's scale ties the dots to time and voltage: 480 dots for 20 ms is 24 dots per ms, or
  // 48 per division of 2 ms, and 40 units are one division of 1 V.
  Make("gen_wave_files.ckt",
       "Wave file and PWM file generators: Wave1 plays the drawn wave of track 1 (a "
       "triangle, 1 V per division of the waveform editor, 2 ms per division, so one "
       "period lasts 20 ms); PWM1 plays track 2 (a pulse of a quarter period, also 20 ms). "
       "Probes 1 and 2 show both waves after an RC filter of 0.1 ms. Draw your own waves "
       "in the waveform editor.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Wave1");
         b.Ground(1, 2);
         b.Generator(1, "Wave1", "1", "2m");
         b.R(b.H(1, 1), "100");
         b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
         b.Ground(2, 2);
         b.V(b.Ve(4, 1), "PWM1");
         b.Ground(4, 2);
         b.Generator(2, "PWM1", "1", "2m");
         b.R(b.H(4, 1), "100");
         b.C(b.Ve(5, 1), "1u", b.VoltageProbe(2));
         b.Ground(5, 2);
         // Track 1: a triangle of +-40 units (1 division) over the 480 dots 4..484.
         for (int i = 4; i <= 484; ++i) {
           const int k = i - 4;
           // The triangle has its corners at multiples of 120 dots: k = 0 gives 0, k = 120 gives
           // 120, k = 360 gives -120 and k = 480 gives 0 again. The first and last dot are equal,
           // so the wave repeats without a jump.
           const int tri = k < 120 ? k : (k < 360 ? 240 - k : k - 480);
           // Dividing by 3.0 scales the peak of 120 to 40 units and keeps the fraction for the
           // rounding: k = 2 gives 0.67 and so 1, where whole-number division would give 0 and
           // flatten the slope near zero.
           m.WaveData[1][size_t(i)] = int16_t(std::lround(tri / 3.0));
         }
         // Track 2: 40 units for the first quarter, then 0.
         for (int i = 4; i <= 484; ++i) m.WaveData[2][size_t(i)] = int16_t(i < 124 ? 40 : 0);
         Channel(m, 1, "0.5V,0");
         Channel(m, 2, "0.5V,-3");
         m.SweepSettings[7] = "10m";
       });

  // The clipper leaves its straight part where twice the sine reaches 0.5 V, at an input of 0.25 V
  // or about 14.5 degrees after the zero crossing.
  Make("gen_delay_clip_quantise.ckt",
       "Delayed copy, clipper and quantiser, all fed from the 50 Hz sine of 1 V (probe 1): "
       "Del1 repeats source SI(ne1) 5 ms later (probe 2, a quarter period behind); Clip1 "
       "is 2 x probe 1 kept between +0.5 and -0.5 V (probe 3); Quant is probe 1 in steps "
       "of 0.25 V (probe 4). Each generator drives a 1k resistor.",
       [](Model& m, CircuitBuilder& b) {
         const char* names[4] = {"Sine1", "Del1", "Clip1", "Quant"};
         for (int i = 0; i < 4; ++i) {
           // Gives columns 1, 4, 7 and 10, with the load one column to the right. Probe i + 1
           // belongs to generator i + 1, so the order of the names must match the numbers in the
           // Generator calls below.
           const int col = 1 + 3 * i;
           b.V(b.Ve(col, 1), names[i]);
           b.Ground(col, 2);
           b.Wire(b.H(col, 1));
           b.R(b.Ve(col + 1, 1), "1k", b.VoltageProbe(i + 1));
           b.Ground(col + 1, 2);
         }
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Del1", "SI", "5m");
         b.Generator(3, "Clip1", "0.5", "-0.5", "2", "1");
         b.Generator(4, "Quant", "0.25", "1", "0", "1");
         // Spreads the four traces evenly: k = 1, 2, 3, 4 give the shifts 3, 1, -1 and -3.
         for (int k = 1; k <= 4; ++k) Channel(m, k, "1V," + std::to_string(3 - 2 * (k - 1)));
         m.SweepSettings[7] = "5m";
         m.SweepSettings[8] = "5";
       });

  // The square of a sine is (1 - cos 2x) / 2, which explains both the doubled frequency and the
  // range from 0 to 1 V at probe 2.
  Make("gen_noise_comparator_polynomial.ckt",
       "Noise, comparator and polynomial generators: Noise gives uniform noise of 1 V "
       "peak-to-peak, smoothed by 1k and 1 uF (probe 3); Comp1 gives +1 V while probe 3 is "
       "positive and -1 V otherwise (probe 4); Poly1 computes x^2 of probe 1, a 50 Hz sine "
       "of 1 V, so probe 2 is a 100 Hz wave between 0 and 1 V.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Poly1", 2);
         b.V(b.Ve(7, 1), "Noise");
         b.Ground(7, 2);
         b.R(b.H(7, 1), "1k");
         b.C(b.Ve(8, 1), "1u", b.VoltageProbe(3));
         b.Ground(8, 2);
         LoadedSource(b, 10, "Comp1", 4);
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Poly1", "1", "1", "0", "0");
         b.Generator(3, "Noise", "1", "0", "0");
         // The last text is the probe that is compared. It has to stay the number of the probe on
         // the noise capacitor, or the comparator would switch on another signal.
         b.Generator(4, "Comp1", "1", "-1", "3");
         Channel(m, 1, "1V,2");
         Channel(m, 2, "1V,0");
         Channel(m, 3, "0.2V,-1");
         Channel(m, 4, "1V,-3");
         m.SweepSettings[7] = "5m";
       });

  // The limit of 2 V is reached where probe 1 is below 0.5 / 2 = 0.25 V in size, around each zero
  // crossing. Without a limit the quotient would grow without bound there.
  Make("gen_multiplier_divider.ckt",
       "Multiplier and divider: Sine1 (50 Hz, probe 1) and Sine2 (450 Hz, probe 2) are "
       "multiplied by Mul1 (probe 1 x probe 2, probe 3: the sum and difference frequencies "
       "400 and 500 Hz); Div1 gives 0.5 / probe 1, limited to +-2 V (probe 4).",
       [](Model& m, CircuitBuilder& b) {
         const char* names[4] = {"Sine1", "Sine2", "Mul1", "Div1"};
         for (int i = 0; i < 4; ++i) {
           const int col = 1 + 3 * i;
           b.V(b.Ve(col, 1), names[i]);
           b.Ground(col, 2);
           b.Wire(b.H(col, 1));
           b.R(b.Ve(col + 1, 1), "1k", b.VoltageProbe(i + 1));
           b.Ground(col + 1, 2);
         }
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Sine2", "450", "0", "1", "0");
         b.Generator(3, "Mul1", "2", "1", "1k");
         b.Generator(4, "Div1", "1", "0.5", "0", "2");
         Channel(m, 1, "1V,3");
         Channel(m, 2, "1V,1");
         Channel(m, 3, "1V,-1");
         Channel(m, 4, "2V,-3");
         m.SweepSettings[7] = "4m";
         m.SweepSettings[8] = "5";
       });

  // Tracking needs more drive than the reference asks for. Near 1 V the source still charges at (5
  // - 1) V / 1 ms = 4000 V/s, while a 20 Hz sine of 1 V rises at 126 V/s at most.
  Make("gen_sliding_mode_battery.ckt",
       "Sliding mode and integrating battery. Slide drives 1 uF through 1k with +5 or -5 V, "
       "switched by the sign of probe 1, the error between the 20 Hz reference Sine1 and "
       "the capacitor voltage (measured across 1M); so the capacitor (probe 2) tracks the "
       "reference in a fast zigzag. Batt1 feeds a 1k/1k divider and moves after every pass "
       "so that the average of probe 3 reaches 1 V: run with Repeat and watch it climb.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Sine1");
         b.Ground(1, 2);
         // The resistor lies between the reference and the capacitor node, so its voltage is the
         // error. The order of its ends sets the sign: a positive error must call for the positive
         // drive, or the loop would run away from the reference.
         b.R(b.H(1, 1), "1M", b.VoltageProbe(1));  // error: reference minus capacitor
         b.C(b.Ve(2, 1), "1u", b.VoltageProbe(2));
         b.Ground(2, 2);
         b.R(b.H(2, 1), "1k");
         b.V(b.Ve(3, 1), "Slide");
         b.Ground(3, 2);
         b.V(b.Ve(5, 1), "Batt1");
         b.Ground(5, 2);
         b.R(b.H(5, 1), "1k");
         b.R(b.Ve(6, 1), "1k", b.VoltageProbe(3));
         b.Ground(6, 2);
         b.Generator(1, "Sine1", "20", "0", "1", "0");
         b.Generator(2, "Slide", "5", "1", "10m");
         // The first text names the probe whose average is steered. The divider halves the
         // voltage, so an average of 1 V at probe 3 needs 2 V from the battery.
         b.Generator(3, "Batt1", "3", "1AV", "1", "1");
         Channel(m, 1, "0.1V,2");
         Channel(m, 2, "1V,0");
         Channel(m, 3, "1V,-3");
         m.SweepSettings[7] = "5m";
         m.SweepSettings[8] = "10";
       });

  // The loop settles where gain and level agree: between 0 and 1 V the list gives a gain of 2 -
  // level, and with an input peak of 1 V this equals the level at 1 V. The detector charges
  // through 10 ohm in about 0.1 ms but discharges in 10k x 10 uF = 100 ms, so it loses about 5 %
  // in a 5 ms period.
  Make("gen_agc.ckt",
       "Automatic gain control: Agc1 multiplies the input (probe 1, a 200 Hz sine of 1 V) "
       "by a gain taken from the list of input,gain pairs (2 at 0 V, 1 at 1 V, 0.5 at 2 V, "
       "interpolated) at the level of probe 2. Probe 2 is the peak of the output (probe 3), "
       "found by a diode charging 10 uF with a 10k discharge, so the loop settles where "
       "gain and level agree.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Agc1", 3);
         // The detector starts at column 5, on top of the load of Agc1 that LoadedSource put
         // there, and so needs no wire of its own.
         b.D(b.H(5, 1), "10");
         b.C(b.Ve(6, 1), "10u", b.VoltageProbe(2));
         b.Ground(6, 2);
         b.Wire(b.H(6, 1));
         b.R(b.Ve(7, 1), "10k");
         b.Ground(7, 2);
         b.Generator(1, "Sine1", "200", "0", "1", "0");
         // The pairs are parted by CR LF and listed with rising input level.
         b.Generator(2, "Agc1", "2", "1", "1", "0,2\r\n1,1\r\n2,0.5");
         Channel(m, 1, "1V,2");
         Channel(m, 2, "1V,-3");
         Channel(m, 3, "1V,-1");
         m.SweepSettings[7] = "20m";
         m.SweepSettings[8] = "5";
       });

  // One small circuit per generator kind, for learning each on its own.
  Make("gen_steps.ckt",
       "Steps generator: Step1 plays its list of heights 0, 1, 2, 3 (held for two steps) and "
       "1 V, each step 2 ms wide, and then starts again; probe 1 is the staircase across the "
       "1k load. Edit the list in the generator dialog (height[,count] per line).",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Step1", 1);
         // The entry "3,2" holds for two steps, so the list makes six steps and repeats after 12
         // ms.
         b.Generator(1, "Step1", "2m", "0", "1", "0\r\n1\r\n2\r\n3,2\r\n1");
         Channel(m, 1, "1V,-3");
         m.SweepSettings[7] = "2m";
       });

  Make("gen_delayed_copy.ckt",
       "Delayed copy: Del1 repeats the source SI(ne1), a 50 Hz sine of 1 V shown by probe 1, "
       "2.5 ms later, so probe 2 is the same sine an eighth of a period (45 degrees) behind.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Del1", 2);
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Del1", "SI", "2.5m");
         Channel(m, 1, "1V,1");
         Channel(m, 2, "1V,-2");
         m.SweepSettings[7] = "4m";
       });

  Make("gen_wave_file.ckt",
       "Wave file generator: Wave1 plays the drawn wave of track 1, a sawtooth rising from "
       "-1 to +1 V over 20 ms (1 V and 2 ms per division of the waveform editor); probe 1 is "
       "the wave across the 1k load. Draw your own wave in the waveform editor.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Wave1", 1);
         b.Generator(1, "Wave1", "1", "2m");
         // Track 1: -40 to +40 units (one division each way) over the 480 dots 4..484.
         for (int i = 4; i <= 484; ++i)
           m.WaveData[1][size_t(i)] = int16_t(std::lround((i - 4) / 6.0) - 40);
         Channel(m, 1, "0.5V,0");
         m.SweepSettings[7] = "4m";
       });

  Make("gen_pwm_file.ckt",
       "PWM file generator: PWM1 plays the drawn wave of track 2, three pulses of 1 V whose "
       "widths grow from 1 to 3 ms within each 20 ms period; probe 1 is the pulse train "
       "across the 1k load. Draw your own pulses in the waveform editor.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "PWM1", 1);
         b.Generator(1, "PWM1", "1", "2m");
         // Track 2: in each third of the 480 dots a pulse of 24, 48 and 72 dots (1, 2, 3 ms).
         for (int i = 4; i <= 484; ++i) {
           const int k = i - 4;
           // k / 160 is a whole-number division that gives the third, 0 to 2, and so the widths
           // 24, 48 and 72. For example k = 200 is in the second third with a remainder of 40,
           // below 48, so it is high. The last dot, k = 480, is high like the first.
           m.WaveData[2][size_t(i)] = int16_t(k % 160 < 24 * (k / 160 + 1) ? 40 : 0);
         }
         Channel(m, 1, "0.5V,-3");
         m.SweepSettings[7] = "4m";
       });

  // The flat parts start at different angles: twice the sine reaches 0.8 V at an input of 0.4 V,
  // about 24 degrees, and -0.3 V at an input of -0.15 V, about 9 degrees below zero.
  Make("gen_clip.ckt",
       "Clipper: Clip1 is 2 x probe 1 (a 50 Hz sine of 1 V) kept between +0.8 and -0.3 V, so "
       "probe 2 is a steep sine with flat tops at 0.8 V and flat bottoms at -0.3 V.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Clip1", 2);
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Clip1", "0.8", "-0.3", "2", "1");
         Channel(m, 1, "1V,1");
         Channel(m, 2, "1V,-2");
         m.SweepSettings[7] = "4m";
       });

  Make("gen_noise.ckt",
       "Noise generator: Noise gives uniform noise of 1 V peak-to-peak around 0 V (probe 1); "
       "1k and 1 uF smooth it into the slow wander of probe 2. Set Type to 1 for peaky noise.",
       [](Model& m, CircuitBuilder& b) {
         // The probe sits on the source itself, as the RC filter already loads it and a separate
         // 1k resistor is not needed.
         b.V(b.Ve(1, 1), "Noise", b.VoltageProbe(1));
         b.Ground(1, 2);
         b.R(b.H(1, 1), "1k");
         b.C(b.Ve(2, 1), "1u", b.VoltageProbe(2));
         b.Ground(2, 2);
         b.Generator(1, "Noise", "1", "0", "0");
         Channel(m, 1, "0.5V,1");
         Channel(m, 2, "0.2V,-2");
         m.SweepSettings[7] = "5m";
       });

  // The sine is above -0.5 V from -30 to 210 degrees, which is 240 of 360 degrees, the two thirds
  // of the text.
  Make("gen_comparator.ckt",
       "Comparator: Comp1 gives 1 V while probe 1 (a 50 Hz sine of 1 V with an offset of "
       "0.5 V) is positive and 0 V otherwise, so probe 2 is a pulse train high for two "
       "thirds of each period.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Comp1", 2);
         b.Generator(1, "Sine1", "50", "0", "1", "0.5");
         b.Generator(2, "Comp1", "1", "0", "1");
         Channel(m, 1, "1V,0");
         Channel(m, 2, "1V,-3");
         m.SweepSettings[7] = "4m";
       });

  // Twice the sine spans -2 to 2 V, which is eight steps of 0.5 V. A value of 1.1 V lies between
  // 1.0 and 1.5 V and so comes out as 1.25 V.
  Make("gen_quantiser.ckt",
       "Quantiser: Quant is 2 x probe 1 (a 50 Hz sine of 1 V) in steps of 0.5 V, so probe 2 "
       "is a staircase sine whose levels lie halfway between multiples of 0.5 V (0.25, "
       "0.75, 1.25, 1.75 V and their negatives).",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Quant", 2);
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Quant", "0.5", "2", "0", "1");
         Channel(m, 1, "1V,2");
         Channel(m, 2, "1V,-1");
         m.SweepSettings[7] = "4m";
       });

  Make("gen_constant.ckt",
       "Constant source: Const holds 5 V and charges 10 uF through 1k; probe 1 is the "
       "capacitor voltage rising towards 5 V with a time constant of 10 ms.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Const");
         b.Ground(1, 2);
         b.R(b.H(1, 1), "1k");
         b.C(b.Ve(2, 1), "10u", b.VoltageProbe(1));
         b.Ground(2, 2);
         b.Generator(1, "Const", "5");
         Channel(m, 1, "1V,-3");
         m.SweepSettings[7] = "5m";
       });

  // The offset of 1 V with an amplitude of 0.5 V keeps the envelope positive, so the carrier does
  // not change its sign. One envelope period holds 20 carrier periods.
  Make("gen_multiplier.ckt",
       "Multiplier: Mul1 is probe 1 x probe 2, a 50 Hz envelope between 0.5 and 1.5 V times "
       "a 1 kHz carrier of 1 V, so probe 3 is an amplitude-modulated wave whose peaks follow "
       "the envelope.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Sine2", 2);
         LoadedSource(b, 7, "Mul1", 3);
         b.Generator(1, "Sine1", "50", "0", "0.5", "1");
         b.Generator(2, "Sine2", "1k", "0", "1", "0");
         b.Generator(3, "Mul1", "2", "1", "1k");
         Channel(m, 1, "1V,2");
         Channel(m, 2, "1V,0");
         Channel(m, 3, "1V,-2");
         m.SweepSettings[7] = "2m";
         m.SweepSettings[8] = "5";
       });

  // The curve rises over the whole range from -1 to 1, so the extremes are at its ends: 0.5 + 1 =
  // 1.5 V and 0.5 - 1 = -0.5 V.
  Make("gen_polynomial.ckt",
       "Polynomial: Poly1 computes 0.5 x^2 + x of x = probe 1, a 50 Hz sine of 1 V, so "
       "probe 2 is a distorted sine with a peak of 1.5 V and a trough of -0.5 V.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Poly1", 2);
         b.Generator(1, "Sine1", "50", "0", "1", "0");
         b.Generator(2, "Poly1", "1", "0.5", "1", "0");
         Channel(m, 1, "1V,1");
         Channel(m, 2, "1V,-2");
         m.SweepSettings[7] = "4m";
       });

  // The offset keeps probe 1 between 0.5 and 1.5 V, away from zero, so the quotient stays between
  // 0.67 and 2 V and the limit of 10 is not reached.
  Make("gen_divider.ckt",
       "Divider: Div1 gives 1 / probe 1, where probe 1 is a 50 Hz sine of 0.5 V on an offset "
       "of 1 V; probe 2 swings between 0.67 and 2 V, peaking sharply where probe 1 is "
       "smallest.",
       [](Model& m, CircuitBuilder& b) {
         LoadedSource(b, 1, "Sine1", 1);
         LoadedSource(b, 4, "Div1", 2);
         b.Generator(1, "Sine1", "50", "0", "0.5", "1");
         b.Generator(2, "Div1", "1", "1", "0", "10");
         Channel(m, 1, "1V,-1");
         Channel(m, 2, "1V,-3");
         m.SweepSettings[7] = "4m";
       });

  Make("gen_sliding_mode.ckt",
       "Sliding mode: Slide drives 1 uF through 1k with +2 or -2 V, switched by the sign of "
       "probe 1, the error between the 20 Hz reference Sine1 and the capacitor voltage "
       "(across 1M); so the capacitor (probe 2) follows the reference in a fast zigzag.",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Sine1");
         b.Ground(1, 2);
         b.R(b.H(1, 1), "1M", b.VoltageProbe(1));  // error: reference minus capacitor
         b.C(b.Ve(2, 1), "1u", b.VoltageProbe(2));
         b.Ground(2, 2);
         b.R(b.H(2, 1), "1k");
         b.V(b.Ve(3, 1), "Slide");
         b.Ground(3, 2);
         b.Generator(1, "Sine1", "20", "0", "1", "0");
         // The smaller drive is still enough: near 1 V it charges at (2 - 1) V / 1 ms = 1000 V/s,
         // well above the 126 V/s of the reference.
         b.Generator(2, "Slide", "2", "1", "10m");
         Channel(m, 1, "0.1V,2");
         Channel(m, 2, "1V,-1");
         m.SweepSettings[7] = "5m";
       });

  Make("gen_battery.ckt",
       "Integrating battery: Batt1 feeds a 1k/1k divider and moves after every pass so that "
       "the average of probe 1 reaches 1 V; run with Repeat and watch probe 1 climb from "
       "0.5 V towards 1 V (Batt1 towards 2 V).",
       [](Model& m, CircuitBuilder& b) {
         b.V(b.Ve(1, 1), "Batt1");
         b.Ground(1, 2);
         b.R(b.H(1, 1), "1k");
         b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
         b.Ground(2, 2);
         b.Generator(1, "Batt1", "1", "1AV", "1", "1");
         Channel(m, 1, "0.5V,-3");
         m.SweepSettings[7] = "5m";
       });

  // A script can tell from the exit status whether a circuit failed to save; the circuits that did
  // save are left in the folder.
  return g_failures == 0 ? 0 : 1;
}
