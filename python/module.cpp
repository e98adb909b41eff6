// The cirvo Python module: ScriptCircuit with numpy arrays. The engine runs with the GIL
// released, so circuits in different threads compute at the same time.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <utility>

#include "script_circuit.h"

#ifndef CIRVO_VERSION
// Stands in when the build passes no version; whichever text wins becomes `__version__` of the
// Python module.
#define CIRVO_VERSION "unknown"
#endif

namespace py = pybind11;
using cirvo::script::ScriptCircuit;
using cirvo::script::ScriptError;
using cirvo::script::Table;

namespace {

// Copies the numbers into a new numpy array that owns its memory, so the array may outlive the
// vector. It creates a Python object, so the GIL must be held: the methods below call it only
// after their release block has closed.
py::array_t<double> Column(const std::vector<double>& v) {
  py::array_t<double> a(py::ssize_t(v.size()));
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!v.empty()) std::memcpy(a.mutable_data(), v.data(), v.size() * sizeof(double));
  return a;
}

// Copies a table into a 2-D array in numpy's default row-major order, so Values must run row by
// row: with 2 rows and 3 columns, Values[4] lands at [1][1]. The array is sized from Rows and
// Columns but the copy from Values, so Values must hold exactly Rows * Columns numbers; more would
// write past the array. A table without values keeps its shape, such as 0 x 3.
py::array_t<double> Matrix(const Table& t) {
  py::array_t<double> a({py::ssize_t(t.Rows), py::ssize_t(t.Columns)});
  if (!t.Values.empty())
    std::memcpy(a.mutable_data(), t.Values.data(), t.Values.size() * sizeof(double));
  return a;
}

// Raises each text as a RuntimeWarning. Python returns nonzero when the script's filters turn
// warnings into errors; the pending exception must then be passed on, so the remaining warnings
// are not issued and the caller's result is not returned. Needs the GIL.
void Warn(const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings)
    if (PyErr_WarnEx(PyExc_RuntimeWarning, w.c_str(), 1) != 0) throw py::error_already_set();
}

// The results as Python sees them.
struct FreqCurves {
  // One entry per point; row i of gain_db and phase_deg belongs to f[i], and column j of both to
  // names[j].
  py::array_t<double> f;
  py::list names;
  py::array_t<double> gain_db, phase_deg;
};

struct TimeTraces {
  py::array_t<double> t;
  py::list names;
  py::array_t<double> values;
  // Keyed by probe name, each value a dict of its own, filled in the "time" method below.
  py::dict readings;
  std::string steady_state;
};

struct TransferCoefficients {
  double time_scale = 1;
  // Both have one entry per row of numerators: powers[i] tells which power of s row i stands for.
  py::array_t<double> powers, denominator;
  py::list names;
  py::array_t<double> numerators;
};

// Touches no Python object, so the callers may use it while the GIL is released.
std::string PathText(const std::filesystem::path& p) {
  return p.string();
}

// A value as the sweep takes it: a text as it stands, a number in full precision.
std::string ValueText(const py::handle& v, const std::string& ref) {
  // Kept as typed, so engineering notation such as "4k7" reaches the engine unchanged.
  if (py::isinstance<py::str>(v)) return v.cast<std::string>();
  // Python's bool is a subclass of int, so it has to be ruled out first or True would pass as 1.
  // The check goes by Python type: numpy's float64 derives from float and is taken, while its
  // int64 does not derive from int and is refused.
  if (py::isinstance<py::bool_>(v) ||
      !(py::isinstance<py::int_>(v) || py::isinstance<py::float_>(v)))
    throw py::type_error("the values of " + ref + " must be texts or numbers");
  // The longest finite result, such as "-1.7976931348623157e+308", takes 24 characters and the
  // closing zero, so nothing is cut off.
  char buf[40];
  // Seventeen significant digits identify every double, so reading the text back gives the same
  // number: 0.1 becomes "0.10000000000000001", 1000 stays "1000".
  std::snprintf(buf, sizeof buf, "%.17g", v.cast<double>());
  return buf;
}

// The values of one reference: a text ("1k,2.2k", "log:100u:4.7m:5", "tol:5%:20") as it
// stands, or a list of values joined into the sweep's list form.
std::string VaryValues(const py::handle& values, const std::string& ref) {
  // A Python str is a sequence too. Without this test coming first, "1k,2.2k" would be taken apart
  // into single characters.
  if (py::isinstance<py::str>(values)) return values.cast<std::string>();
  if (!py::isinstance<py::sequence>(values))
    throw py::type_error("vary[" + ref + "] must be a text or a list of values");
  // The list [1000, "2.2k"] ends up as "1000,2.2k". An empty joined text marks the first value,
  // which works because empty values are refused inside the loop.
  std::string joined;
  for (const py::handle& v : values.cast<py::sequence>()) {
    const std::string text = ValueText(v, ref);
    // A "," would split the value in two in the list form.
    if (text.find(',') != std::string::npos || text.empty())
      throw ScriptError("a value of " + ref + " is empty or holds a ',': '" + text + "'");
    joined += (joined.empty() ? "" : ",") + text;
  }
  // Only a sequence without items gets here with nothing joined.
  if (joined.empty()) throw ScriptError("no values for " + ref);
  return joined;
}

// Turns an optional argument into a list: None gives an empty one, "V2" gives one name, a sequence
// of texts gives its items. The single text needs its own branch, as pybind11 does not convert a
// str to a vector of strings.
std::vector<std::string> Names(const py::object& names, const char* what) {
  if (names.is_none()) return {};
  if (py::isinstance<py::str>(names)) return {names.cast<std::string>()};
  // A failed conversion would otherwise reach the script as a plain RuntimeError; it is turned
  // into a TypeError that names the argument.
  try {
    return names.cast<std::vector<std::string>>();
  } catch (const py::cast_error&) {
    throw py::type_error(std::string(what) + " must be a text or a list of texts");
  }
}

// The sweep runs on a thread of its own while this one waits with the GIL released and looks
// for Ctrl+C now and then: an interrupt cancels the runs not yet begun.
cirvo::SweepTable RunSweep(ScriptCircuit& c, cirvo::SweepRequest& request,
                           std::vector<std::string>& warnings) {
  // Lives on this stack frame, and the worker also holds c, request and warnings by reference. The
  // function must therefore not be left while the worker runs, and the pointer put into request is
  // good only until it returns.
  std::atomic<bool> cancel{false};
  request.Cancel = &cancel;
  // Declared outside the release block so that the result can be fetched after the GIL is back.
  std::future<cirvo::SweepTable> done;
  {
    py::gil_scoped_release nogil;
    // The async policy is needed: a deferred task would start only on wait() or get(), wait_for
    // would report "deferred" each time, and the loop below would never end.
    done = std::async(std::launch::async, [&] { return c.Sweep(request, warnings); });
    // A finished sweep ends the wait at once; the 50 ms only bound how long a Ctrl+C goes
    // unnoticed.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      // Checking for signals runs Python's handlers and so needs the GIL, which is held just for
      // this check. Python runs signal handlers in its main thread alone, so for a sweep called
      // from another thread the check returns 0 and does not cancel.
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) {
        // Set before the wait below, or that wait would last for the whole grid.
        cancel = true;
        {
          // Runs already begun may take a while, so the GIL is given up again for other Python
          // threads. The inner scope closes before the throw, because picking up the pending
          // Python error needs the GIL.
          py::gil_scoped_release again;
          done.wait();
        }
        // Carries the exception the signal handler raised, normally KeyboardInterrupt. The worker
        // has ended by now; its table, or an exception of its own, is dropped.
        throw py::error_already_set();
      }
    }
  }
  // An exception thrown in the worker is rethrown here, on the calling thread with the GIL held,
  // so a ScriptError reaches the script as cirvo.Error.
  return done.get();
}

}  // namespace

// The name must match the file name of the built extension, as Python looks for an init function
// derived from it.
PYBIND11_MODULE(_cirvo, m) {
  m.doc() =
      "The CIRVO engine for scripts: load a circuit file, change its values, run the time and\n"
      "frequency analyses and get numpy arrays (see the package docstring of cirvo).";

  // With RuntimeError as its base, scripts can catch it under either name. A ScriptError thrown
  // inside a release block is translated only after unwinding has taken the GIL back.
  py::register_exception<ScriptError>(m, "Error", PyExc_RuntimeError).attr("__doc__") =
      "A refusal with the program's own message: a file that cannot be read, an unknown\n"
      "reference, an analysis the circuit does not allow (the text cirvo-cli prints on stderr).";

  m.attr("__version__") = CIRVO_VERSION;

  m.def("_set_data_folder", &cirvo::script::SetDataFolder, py::arg("folder"),
        "Sets the folder with Gendata.txt that circuits loaded afterwards read (done on import).");
  m.def("_data_folder", &cirvo::script::DataFolder, "The data folder circuits are loaded with.");

  // The result classes have no constructor for Python, so scripts only receive them. Read-only
  // covers the attribute, not the array: f cannot be replaced, but its numbers can be changed in
  // place, and a later read of f shows the change.
  py::class_<FreqCurves>(m, "FreqCurves",
                         "The frequency sweep's curves: the columns of cirvo-cli freq --csv.")
      .def_readonly("f", &FreqCurves::f, "Frequencies of the swept points, Hz (1-D float64).")
      .def_readonly("names", &FreqCurves::names, "The probes, [\"V1\", \"I2\", ...].")
      .def_readonly("gain_db", &FreqCurves::gain_db,
                    "Gain in dB: one row per point, one column per probe (2-D float64).")
      .def_readonly("phase_deg", &FreqCurves::phase_deg,
                    "Phase in degrees: one row per point, one column per probe (2-D float64).")
      .def("__repr__", [](const FreqCurves& c) {
        return "<cirvo.FreqCurves " + std::to_string(c.f.size()) + " points, " +
               std::to_string(c.names.size()) + " probes>";
      });

  py::class_<TimeTraces>(m, "TimeTraces",
                         "The time sweep's traces: the columns of cirvo-cli time --csv, and the "
                         "readings of its last pass.")
      .def_readonly("t", &TimeTraces::t,
                    "Seconds since the sweep started, one per row of every pass (1-D float64).")
      .def_readonly("names", &TimeTraces::names, "The probes, [\"V1\", \"I2\", ...].")
      .def_readonly("values", &TimeTraces::values,
                    "The probes' values (V or A): one row per time, one column per probe (2-D "
                    "float64).")
      .def_readonly("readings", &TimeTraces::readings,
                    "The readouts of the last pass per probe 1..6: {name: {\"rms\", \"av\", "
                    "\"max\", \"min\", \"pkpk\"}}, the numbers cirvo-cli time prints.")
      .def_readonly("steady_state", &TimeTraces::steady_state,
                    "With steady_state=True the summary cirvo-cli time --steady-state prints "
                    "(converged, Newton iterations, passes, residual); \"\" otherwise.")
      .def("__repr__", [](const TimeTraces& r) {
        // Counts the rows of all passes together, as t does.
        return "<cirvo.TimeTraces " + std::to_string(r.t.size()) + " samples, " +
               std::to_string(r.names.size()) + " probes>";
      });

  py::class_<TransferCoefficients>(
      m, "TransferCoefficients",
      "The coefficients of T(s) of every probe from the swept source, as the table of\n"
      "cirvo-cli coefficients: row i belongs to the power s^powers[i], s counted in units of\n"
      "time_scale (T(s) as function of s times time_scale).")
      .def_readonly("time_scale", &TransferCoefficients::time_scale, "The scale of s.")
      .def_readonly("powers", &TransferCoefficients::powers, "Power of s per row (1-D).")
      .def_readonly("denominator", &TransferCoefficients::denominator,
                    "Denominator coefficient per row (1-D).")
      .def_readonly("names", &TransferCoefficients::names, "The probes, one numerator column each.")
      .def_readonly("numerators", &TransferCoefficients::numerators,
                    "Numerator coefficients: one row per power, one column per probe (2-D).");

  m.def(
      "sweep",
      [](ScriptCircuit& c, const py::dict& vary, const py::object& at, int passes,
         bool exactSwitching, bool steadyState, int jobs, uint64_t seed, const py::object& power,
         const py::object& thd) {
        cirvo::SweepRequest request;
        // A Python dict iterates in the order of insertion, so the order in which the script
        // writes the references becomes the order of the grid.
        for (const auto& [ref, values] : vary) {
          const std::string name = py::str(ref).cast<std::string>();
          request.Vary.push_back({name, VaryValues(values, name)});
        }
        if (request.Vary.empty()) throw ScriptError("nothing to vary: give vary={REF: values}");
        // The presence of at chooses the analysis. A number goes through the same conversion as a
        // varied value, so at=1000 and at="1k" are both accepted.
        if (!at.is_none()) {
          request.Analysis = cirvo::SweepAnalysis::Freq;
          request.AtFrequency = ValueText(at, "at");
          // Only values that differ from the defaults can be noticed: passes=1 written out beside
          // at is accepted.
          if (passes != 1 || exactSwitching || steadyState)
            throw ScriptError(
                "passes, steady_state and exact_switching are settings of the time sweep");
        }
        // Comes before the range check, so steady_state=True with passes=0 gets this message and
        // not the one about the range.
        if (steadyState && passes != 1)
          throw ScriptError("steady_state runs the one periodic pass: passes stays 1");
        if (passes < 1 || passes > 100000)
          throw ScriptError("passes must be a number from 1 to 100000");
        if (jobs < 0 || jobs > 1024) throw ScriptError("jobs must be a number from 0 to 1024");
        request.Passes = passes;
        request.ExactSwitching = exactSwitching;
        request.SteadyState = steadyState;
        request.Jobs = jobs;
        request.Seed = seed;
        request.Power = Names(power, "power");
        request.Thd = Names(thd, "thd");
        // Filled on the worker thread and read only after RunSweep has returned, so it needs no
        // lock.
        std::vector<std::string> warnings;
        const cirvo::SweepTable table = RunSweep(c, request, warnings);
        Warn(warnings);
        py::dict out;
        for (const cirvo::SweepColumn& col : table.Columns) {
          // Text columns become numpy string arrays, number columns float64. The dict keeps the
          // order of table.Columns; a column whose name came before would replace the earlier one.
          if (col.IsText)
            out[py::str(col.Name)] = py::array(py::cast(col.Texts));
          else
            out[py::str(col.Name)] = Column(col.Numbers);
        }
        return out;
      },
      py::arg("circuit"), py::arg("vary"), py::arg("at") = py::none(), py::arg("passes") = 1,
      py::arg("exact_switching") = false, py::arg("steady_state") = false, py::arg("jobs") = 0,
      py::arg("seed") = 1, py::arg("power") = py::none(), py::arg("thd") = py::none(),
      "The circuit run for every value of one or more references, as cirvo-cli sweep runs it, "
      "on every core (jobs threads; 0: all), each run on its own copy of the circuit.\n\n"
      "vary: {reference: values}, the values a list of texts or numbers ([\"1k\", \"2.2k\"]) "
      "or one text \"1k,2.2k\", \"lin:A:B:N\", \"log:A:B:N\" or \"tol:P%:N\" (N values "
      "drawn within +-P % of the element's own value, reproducible with seed); several "
      "references make the grid of all combinations (the first changes slowest), every tol: "
      "reference is drawn together. at=None runs the time sweep (passes, exact_switching; "
      "the readings <probe>_rms, _av, _max, _min, _pkpk of the last pass, or with "
      "steady_state=True of the periodic pass), at=F the frequency "
      "sweep's <probe>_dB and _deg exactly at F Hz. power: \"V2*I3\" or a list, a column "
      "\"V2*I3_av\" each; thd: a probe name, a column \"V2_thd\".\n\n"
      "Returns a dict of numpy columns in the order of the CLI's table, one row per run in "
      "the order of the grid: the value texts of each reference, the readings (NaN where a "
      "run gave none) and \"message\", the refusal of a run (\"\" when it ran). Raises "
      "cirvo.Error when no run could be made; Ctrl+C stops the runs not yet begun.");

  py::class_<ScriptCircuit>(
      m, "Circuit",
      "One circuit file, loaded with its own tables.\n\n"
      "Values are changed by reference (refs() lists them: R1, C2, X1.R1, SINE1.S3, ...) and\n"
      "sweep settings by slot (0..30, the slots of cirvo-cli --set). Every analysis runs on an\n"
      "analysed copy of the tables, exactly as cirvo-cli runs it, and releases the GIL: two\n"
      "circuits compute at the same time in two threads (calls on one circuit take turns).")
      .def(py::init([](const std::filesystem::path& path) {
             // The path argument is already a C++ object here, so loading needs no Python.
             // pybind11 takes ownership of the returned pointer.
             py::gil_scoped_release nogil;
             return new ScriptCircuit(PathText(path));
           }),
           py::arg("path"),
           "Loads the circuit file at path (any layout the program reads). Raises cirvo.Error "
           "with the program's message when it cannot be read.")
      .def("__repr__", [](const ScriptCircuit& c) { return "<cirvo.Circuit '" + c.Path() + "'>"; })
      .def_property_readonly("path", &ScriptCircuit::Path,
                             "The circuit file's path (the one last loaded or saved).")
      .def_property("description", &ScriptCircuit::Description, &ScriptCircuit::SetDescription,
                    "The circuit's description text (Help, \"About this circuit\"), kept in the "
                    "file.")
      .def("refs", &ScriptCircuit::Refs,
           "The references of the circuit's elements and generator settings as a list of "
           "(reference, kind, text), as cirvo-cli list FILE refs lists them.")
      .def("value", &ScriptCircuit::Value, py::arg("ref"),
           "The value the reference stands for: an element's text up to its first \",\" or "
           "\"'\" (resistance, capacitance, gain, ...), a generator setting's whole text.")
      .def("set_value", &ScriptCircuit::SetValue, py::arg("ref"), py::arg("text"),
           "Gives the reference a new value text, in engineering notation (\"22u\", \"4k7\"). "
           "For an element a text without \",\" replaces the value alone (an initial value, a "
           "switch's driver and a comment stay); a text with \",\" replaces the element's whole "
           "text. Raises cirvo.Error for an unknown reference.")
      .def("setting", &ScriptCircuit::Setting, py::arg("slot"),
           "The text of sweep setting slot (0..30; 7 is the timebase, 8 the iterations, 10 and "
           "11 the frequency range, ...: the slots of cirvo-cli --set).")
      .def("set_setting", &ScriptCircuit::SetSetting, py::arg("slot"), py::arg("text"),
           "Sets sweep setting slot (0..30) to text, as cirvo-cli --set SLOT=TEXT does.")
      .def(
          "save",
          [](ScriptCircuit& c, const std::filesystem::path& path) {
            py::gil_scoped_release nogil;
            c.Save(PathText(path));
          },
          py::arg("path"),
          "Writes the circuit, with the values and settings changed, as a circuit file of the "
          "present layout; the file becomes the circuit's path. Raises cirvo.Error when it "
          "cannot be written.")
      .def(
          "time",
          [](ScriptCircuit& c, int passes, bool exactSwitching, bool steadyState) {
            // Declared outside the block so that it outlives the release. Only C++ data may be
            // touched until the block closes.
            cirvo::script::TimeResult r;
            {
              py::gil_scoped_release nogil;
              r = c.Time(passes, exactSwitching, steadyState);
            }
            Warn(r.Warnings);
            // Created after the block because its array, list and dict members make Python objects
            // as soon as they are constructed.
            TimeTraces out;
            out.t = Column(r.T);
            out.names = py::cast(r.Names);
            out.values = Matrix(r.Values);
            out.steady_state = r.SteadyState;
            for (const auto& [name, reading] : r.Readings) {
              // A new dict on each turn; one shared dict would show the last probe's readings
              // under every name.
              py::dict d;
              d["rms"] = reading.Rms;
              d["av"] = reading.Av;
              d["max"] = reading.Max;
              d["min"] = reading.Min;
              d["pkpk"] = reading.PkPk;
              out.readings[py::str(name)] = d;
            }
            return out;
          },
          py::arg("passes") = 1, py::arg("exact_switching") = false,
          py::arg("steady_state") = false,
          "The oscilloscope's sweep with the circuit's settings (cirvo-cli time): passes "
          "passes from the initial states, with diodes and switches switching at the instant "
          "inside a step when exact_switching is true; with steady_state=True the one "
          "periodic pass, found by Newton on the pass map (the scope's \"Steady State\"). A "
          "TimeTraces with t, names, values, readings and steady_state. Raises cirvo.Error "
          "when the analysis or the sweep refuses the circuit, or the steady state is refused "
          "or not found.")
      .def(
          "freq",
          [](ScriptCircuit& c) {
            cirvo::script::FreqResult r;
            {
              py::gil_scoped_release nogil;
              r = c.Freq();
            }
            // Comes before the arrays are built: if warnings are errors in the script, the call
            // ends here without curves.
            Warn(r.Warnings);
            FreqCurves out;
            out.f = Column(r.F);
            out.names = py::cast(r.Names);
            out.gain_db = Matrix(r.GainDb);
            out.phase_deg = Matrix(r.PhaseDeg);
            return out;
          },
          "The frequency window's sweep with the circuit's settings 10..20 (cirvo-cli freq): "
          "a FreqCurves with f, names, gain_db and phase_deg. Raises cirvo.Error when the "
          "analysis refuses the circuit.")
      .def(
          "coefficients",
          [](ScriptCircuit& c) {
            cirvo::script::CoefficientsResult r;
            {
              py::gil_scoped_release nogil;
              r = c.Coefficients();
            }
            TransferCoefficients out;
            out.time_scale = r.TimeScale;
            out.powers = Column(r.Powers);
            out.denominator = Column(r.Denominator);
            out.names = py::cast(r.Names);
            // Row i goes with powers[i] and denominator[i], column j with names[j].
            out.numerators = Matrix(r.Numerators);
            return out;
          },
          "The transfer-function coefficients of every probe from the source of setting 14 "
          "(cirvo-cli coefficients), a TransferCoefficients. Raises cirvo.Error when the "
          "coefficients cannot be trusted (the curves are then computed directly) or the "
          "analysis refuses the circuit.")
      .def(
          "abcd",
          [](ScriptCircuit& c) {
            cirvo::script::AbcdResult r;
            {
              py::gil_scoped_release nogil;
              r = c.Abcd();
            }
            // The four matrices are separate copies, so a script may change one without touching
            // the others or the circuit.
            py::dict out;
            out["A"] = Matrix(r.A);
            out["B"] = Matrix(r.B);
            out["C"] = Matrix(r.C);
            out["D"] = Matrix(r.D);
            out["TimeScale"] = r.TimeScale;
            return out;
          },
          "The state-space matrices as cirvo-cli abcd prints them: a dict with A (states x "
          "states), B (states x inputs), C (outputs x states), D (outputs x inputs) and "
          "TimeScale; A and B are per unit of scaled time TimeScale * t, and [[A, B], [C, D]] "
          "stacked is the ABCD table.")
      .def(
          "spice",
          [](ScriptCircuit& c, bool held, bool ac, int passes) {
            cirvo::script::SpiceResult r;
            {
              py::gil_scoped_release nogil;
              r = c.Spice(held, ac, passes);
            }
            // With warnings turned into errors, the first part the deck cannot express ends the
            // call and no text is returned.
            Warn(r.Unsupported);
            return r.Text;
          },
          py::arg("held") = false, py::arg("ac") = false, py::arg("passes") = 1,
          "The circuit as an ngspice deck, the text of cirvo-cli spice: a transient deck after "
          "passes passes of the time sweep (held=True: every generator and switch replays what "
          "the engine held), or an AC deck (ac=True). What the deck cannot express is written "
          "as comments and told as a RuntimeWarning each.");
}
