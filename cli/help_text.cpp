/*
 * Keeps the long help texts in one fixed map from a command's name to its summary and detail
 * paragraphs. main.cpp looks a name up with FindCommandHelp and prints the result next to the
 * usage line, which comes from its own registry of commands. Only the spelling of the name joins
 * the two maps: a command without an entry here still runs and shows its usage alone, and an entry
 * whose command is not registered is not printed. Arguments are checked against the usage string
 * and not against these texts, so a changed option has to be edited in both places.
 */
#include "help_text.h"

#include <map>

namespace cirvo::cli {

namespace {

// The map sits inside a function so that it is built on the first lookup, whenever that comes, and
// does not depend on the order in which the static objects of different files are constructed. It
// is const and lives until the program ends, so a pointer to one of its entries stays good for the
// rest of the run.
const std::map<std::string, CommandHelp>& Table() {
  // Neighbouring literals are joined with nothing between them, so a line without its "\n" would
  // run into the next one. A summary has no full stop or line end, because the printing code adds
  // them: "check" comes out as "check: summary of a circuit file." and a blank line before the
  // details. The texts are printed as arguments of %s, so a percent sign as in "tol:P%:N" is
  // written once. Should a name appear twice, the map keeps the first entry and drops the other
  // without a message.
  static const std::map<std::string, CommandHelp> table = {
      {"abcd",
       {"print the state-space matrices A, B, C, D",
        "Analyses the circuit and prints TimeScale, the state, input and output counts, the\n"
        "output names and the matrix [A B; C D] with 9 significant digits. A and B are per\n"
        "unit of scaled time TimeScale * t.\n"}},
      {"check",
       {"summary of a circuit file",
        "Loads a circuit file of any layout and prints its layout, description, rows per part,\n"
        "subcircuits, probes and the generator lines of the printed report.\n"}},
      {"coefficients",
       {"the transfer-function coefficients T(s)",
        "Prints the \"Coefficients of Transfer Function T(s)\" table of every probe, from the\n"
        "source the circuit's sweep setting 14 names.\n"}},
      {"freq",
       {"frequency sweep: CSV points and the Bode or polar plot",
        "Runs the frequency window's sweep with the circuit's sweep settings 10..20.\n"
        "\n"
        "Options:\n"
        "  --set SLOT=TEXT  change sweep setting SLOT (0..30) before the sweep; repeatable\n"
        "  --csv OUT        write the points: f, then <probe>_dB and <probe>_deg per probe\n"
        "                   (\"-\" for standard output)\n"
        "  --png OUT        write the plot as a PNG picture (\"-\" for standard output,\n"
        "                   not together with --csv -)\n"
        "  --labels         with --png: the picture for a report, with the sweep's scales\n"
        "                   and a line per probe in its colour\n"}},
      {"list",
       {"one of the circuit listings",
        "Prints one listing of the circuit: net (the elements with their node numbers),\n"
        "sorted (the netlist as the analysis ordered it, the tree above the dashes), state\n"
        "(the inputs and the state variables before a sweep), debug (generator slots,\n"
        "subcircuit sizes, part ends), switch (the switch table) or refs (one line per\n"
        "element and generator setting: its reference, a tab, its kind, a tab, its text).\n"
        "\n"
        "References: R, C, L, D (diodes and switches), VS and IS (independent sources),\n"
        "E, H, G, F (controlled sources) and X (subcircuit instances), numbered per kind in\n"
        "the file's row order; X1.R1 is an element of the subcircuit X1 is an instance of;\n"
        "NAME.S1 .. NAME.S4 are the settings of the generator NAME (SINE1.S3: the sine's\n"
        "amplitude). They are worked out from the file each time, never stored in it.\n"}},
      {"save",
       {"rewrite a circuit file in the present layout",
        "Loads IN.ckt, of any layout, and writes it to OUT.ckt in the present layout.\n"
        "\"-\" reads the circuit from standard input or writes it to standard output.\n"}},
      {"spice",
       {"the circuit as a SPICE deck for ngspice",
        "Writes the circuit (main circuit and subcircuits, sources with their generators,\n"
        "switches, probes as saved vectors) as an ngspice deck. A transient deck runs the\n"
        "time sweep first for its step and length; an AC deck drives the frequency sweep's\n"
        "source. Elements without a SPICE form are written as comments, listed on stderr\n"
        "and make the command fail unless --force is given (a file named with -o is then\n"
        "left as it was).\n"
        "\n"
        "Options:\n"
        "  --tran, --ac     a transient deck (the default) or an AC deck\n"
        "  --held           replay one pass: every input and switch as the engine held it\n"
        "  --passes N       the replayed pass and the transient cover N passes (1..100000)\n"
        "  --set SLOT=TEXT  change sweep setting SLOT (0..30) first; repeatable\n"
        "  -o OUT.cir       write the deck to this file (default: standard output)\n"
        "  --force          write the deck even when something has no SPICE form\n"}},
      {"sweep",
       {"parameter sweep and tolerance runs: one CSV row per run, on every core",
        "Runs the circuit once for every value of the varied element references (see\n"
        "'list FILE refs': R1, C2, X1.R1, SINE1.S3), each run on its own copy of the circuit,\n"
        "and writes one CSV row per run: one column per varied reference (the value used),\n"
        "then the readings, then a column \"message\", empty unless the run was refused (its\n"
        "row then holds the message and no readings; the sweep goes on). Rows come in the\n"
        "order of the grid, the first --vary changing slowest, whatever the threads do.\n"
        "\n"
        "VALUES: a list 1k,2.2k,4.7k; lin:A:B:N (N values from A to B); log:A:B:N (N values\n"
        "spaced evenly on a log scale); tol:P%:N (N values drawn uniformly within +-P % of\n"
        "the element's own value). Several lists and ranges make the grid of all\n"
        "combinations; every tol reference is drawn together, one row per draw.\n"
        "\n"
        "Readings, nine significant digits: with --time (the default) each probe's\n"
        "<probe>_rms, _av, _max, _min and _pkpk over the last (or the periodic) pass, as\n"
        "'time' prints them;\n"
        "with --freq --at F each probe's <probe>_dB and <probe>_deg at exactly F, as 'freq'\n"
        "computes its points.\n"
        "\n"
        "Options:\n"
        "  --vary REF=VALUES  vary the element or generator setting REF; repeatable\n"
        "  --time           readings of the time sweep (sweep settings 0..9, 21..24)\n"
        "  --freq           readings of the frequency sweep, at the frequency of --at\n"
        "  --at F           the frequency of the --freq readings, in Hz (\"1k\")\n"
        "  --passes N       run N passes (1..100000) per run; readings of the last\n"
        "  --steady-state   readings of each run's periodic pass, as 'time --steady-state'\n"
        "  --exact-switching  switch diodes and switches at the instant inside a step\n"
        "  --set SLOT=TEXT  change sweep setting SLOT (0..30) for every run; repeatable\n"
        "  --jobs N         run on N threads (default: every core)\n"
        "  --seed S         start of the tol draws (default 1): the same S, the same values\n"
        "  --power P*Q      add a column P*Q_av: the average over the pass of voltage probe P\n"
        "                   times current probe Q (V2*I3); repeatable\n"
        "  --thd P          add a column P_thd: the distortion in % the spectrum of channel P\n"
        "                   gives (harmonics of its largest peak), empty when it is too low\n"
        "  --csv OUT        write the table to OUT (default and \"-\": standard output); the\n"
        "                   number of runs, of refused runs and the time then on stdout\n"}},
      {"time",
       {"time sweep: readings, CSV trace and the scope screen",
        "Runs the oscilloscope's \"New Sweep\" with the circuit's sweep settings 0..9 and\n"
        "21..24, then prints the readings of every probe (rms, av, max, min, pkpk), the\n"
        "spectrum table when setting 0 names a channel, and the pass time.\n"
        "\n"
        "Options:\n"
        "  --passes N       run N passes (1..100000) as with \"Repeat\"; readings of the last\n"
        "  --set SLOT=TEXT  change sweep setting SLOT (0..30) before the sweep; repeatable\n"
        "  --csv OUT        write every plotted point: t, then each probe's value (\"-\" for\n"
        "                   standard output, which then holds only the CSV)\n"
        "  --png OUT        write the scope screen as a PNG picture (\"-\" for standard\n"
        "                   output, which then holds only the picture; not with --csv -)\n"
        "  --exact-switching  switch diodes and switches at the instant inside a step\n"
        "                   (the scope's Options, \"Exact switching\")\n"
        "  --steady-state   run the one pass that ends where it began, the settled circuit\n"
        "                   (the scope's \"Steady State\"); every source and switch timer\n"
        "                   must repeat a whole number of times in the pass (10 divisions).\n"
        "                   Standard error gets the Newton iterations and the residual.\n"
        "  --labels         with --png: the picture for a report, with the time of every\n"
        "                   division, each channel's name, V/div or A/div and readings\n"}},
  };
  return table;
}

}  // namespace

// The name must match a key exactly, in lower case as typed there: "Time" or an empty name gives
// nullptr, and the caller has to test for that before it reads Summary or Details. The result
// points into the table itself, so the caller must not free it.
const CommandHelp* FindCommandHelp(const std::string& name) {
  // The reference matters: a plain auto would copy the map into this function, and the pointer
  // returned below would dangle as soon as the copy was destroyed.
  const auto& table = Table();
  // find leaves the table as it is when the name is missing; operator[] would have to insert an
  // empty entry and does not compile on a const map.
  auto it = table.find(name);
  // end() stands for no entry and must not be dereferenced, so it is turned into nullptr first.
  return it == table.end() ? nullptr : &it->second;
}

// A const variable at namespace scope is private to its file unless it was declared extern before,
// so the include of help_text.h is what lets main.cpp link to this one. The exit codes in the text
// are typed by hand and must be kept equal to exit_codes.h, 0 to 3. It ends with its own "\n", as
// the overview prints nothing after it.
const char* const kOverviewFooter =
    "The sweep settings that --set changes, their meanings and units, are listed in the\n"
    "manual page cirvo-cli(1).\n"
    "\n"
    "Exit status: 0 done; 1 the circuit could not be loaded or analysed, or the sweep refused\n"
    "it; 2 wrong usage; 3 an output could not be written.\n";

}  // namespace cirvo::cli
