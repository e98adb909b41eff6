// A circuit as a SPICE deck for ngspice, so that a result can be checked in an independent
// simulator, or the circuit taken on to a full one.
//
// The deck is written from the drawing (the main circuit with its node numbers, each defined
// subcircuit as a .subckt with its terminals) and from the analysis (the probes, the controlling
// elements of the controlled sources, the switch table, the inputs and their generators). What
// the engine decides while it runs comes from one pass of it (HeldPass): the input values held
// over every calculation step, and which switches were on over every step.
//
// Transient deck: a sine generator becomes SIN; every other generator, and every one with
// Held, becomes a PWL of exactly the values the engine held over each step. A plain diode is a
// switch controlled by its own voltage, a P or N switch one controlled by its driving probe;
// every other switch type (and every switch with Held) follows the pass's switching instants as
// a PWL control. With Held the deck therefore replays the pass: the same inputs, the same
// switching, only the integration is ngspice's.
//
// AC deck: the swept source gets AC 1, the others AC 0; each switch is the resistor of the
// configuration the frequency sweep uses (the state the analysis leaves).
//
// Elements and options without a SPICE counterpart are written as comment lines saying why and
// listed in Unsupported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo {

enum class SpiceAnalysis { Transient, Ac };

// What one pass (or several) of the time engine used, calculation step by step from step 0.
struct HeldPass {
  double TimeStep = 0;                      // seconds
  std::vector<std::vector<double>> Inputs;  // Inputs[i - 1][k]: input i over step k
  std::vector<int32_t> SwitchStates;        // SwitchStates[k]: the on-set over step k
  int64_t Steps() const { return int64_t(SwitchStates.size()); }
};

struct SpiceOptions {
  SpiceAnalysis Analysis = SpiceAnalysis::Transient;
  bool Held = false;
  std::string Writer = "CIRVO";  // program and version for the header
};

struct SpiceDeck {
  std::string Text;
  std::vector<std::string> ProbeNames;    // "V1", "I2", ... in probe order
  std::vector<std::string> ProbeVectors;  // the saved vector of each probe, in the same order
  std::vector<std::string> Unsupported;   // what the deck could not express, one line each
};

// m must have been analysed with status 0. pass is needed for a transient deck whenever a
// generator or a switch follows the pass (it may be null otherwise, and for an AC deck).
SpiceDeck MakeSpiceDeck(const Model& m, const SpiceOptions& options, const HeldPass* pass);

// The index of the input the frequency sweep drives (the rule of its Source field), 1-based.
int SweptInput(const Model& m);

// Numbers as ngspice reads them: the shortest decimal that reads back to the same number (no
// SPICE multiplier letters, since "M" means milli there). SpiceNumber for a double the program
// holds (a time, the step), SpiceSingle for a single-precision one (an element value, a
// generator setting): 10u held in single precision is "1e-05". SpiceValue: a double that is a
// single-precision number as SpiceSingle, any other as SpiceNumber (the values of a pass).
std::string SpiceNumber(double x);
std::string SpiceSingle(float x);
std::string SpiceValue(double x);

}  // namespace cirvo
