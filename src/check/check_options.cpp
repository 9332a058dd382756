/*
 * Turns the command line of quorlist-check into a CheckOptions, or into a usage error with usable
 * set to false. The getopt_long loop only records which options were given, because whether they
 * go together can be judged only after the last one. The operands are taken next, then formError
 * judges the combination, unless an option was already refused.
 */
#include "check/check_options.h"

#include <getopt.h>

#include "diagnosis/companion_program.h"
#include "run/process_start.h"

namespace quorlist {

// Written by hand beside LONG_OPTIONS: a new option needs a line here, a table entry, an
// OptionCode and a case in the switch.
const char* const CHECK_USAGE =
    "Usage: quorlist-check [--preview [--raw | --html [--title TEXT]]] [-q] NODE\n"
    "       quorlist-check --all [-q]\n"
    "       quorlist-check --help | --version\n"
    "Tells what 'quorlist NODE' would do in this directory, and why, and changes nothing.\n"
    "\n"
    "  --preview     print the bulletin a run would write, as UTF-8 text\n"
    "  --raw         with --preview: print it byte for byte as a run would write it\n"
    "  --html        with --preview: print it as a web page, as a caller sees it\n"
    "  --title TEXT  with --html: the page's title\n"
    "  --all         check every node of the directory (each CALL<n>.CFG)\n"
    "  -q, --quiet   print only warnings and errors\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Exit status: 0 when a run would end normally and nothing looks wrong, 1 when it\n"
    "would end normally but there are warnings, 2 when it would stop with an error or\n"
    "destroy a file, or when its ending cannot be known beforehand (it reads a device,\n"
    "or writes the bulletin to one), or when this output could not be written, 64 for\n"
    "a usage error.\n";

namespace {

// Codes from 256 up lie beyond every character, so they cannot collide with a short option or with
// the ':' and '?' that getopt_long returns. QUIET is 'q' so that -q and --quiet reach the same
// case.
enum OptionCode { PREVIEW = 256, RAW, HTML, TITLE, ALL, HELP, VERSION_OPTION, QUIET = 'q' };

const option LONG_OPTIONS[] = {
    {"preview", no_argument, nullptr, PREVIEW},
    {"raw", no_argument, nullptr, RAW},
    {"html", no_argument, nullptr, HTML},
    {"title", required_argument, nullptr, TITLE},
    {"all", no_argument, nullptr, ALL},
    {"quiet", no_argument, nullptr, QUIET},
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

// The first rule broken gives the message, and later rules lean on earlier ones: past the second,
// --html implies --preview, so --all with --html is refused by the --preview rule. An absent NODE
// is not an error here.
std::string formError(const CheckOptions& options, bool preview, bool raw, bool html, bool titled) {
  if (raw && html) return "--raw and --html exclude each other";
  if ((raw || html) && !preview) return std::string(raw ? "--raw" : "--html") + " needs --preview";
  if (titled && !html) return "--title needs --html";
  if (options.allNodes && preview) return "--all and --preview exclude each other";
  if (options.allNodes && !options.operands.empty()) return "--all checks every node: give no NODE";
  return "";
}

}  // namespace

CheckOptions readCheckOptions(int argc, char** argv) {
  CheckOptions options;
  bool preview = false, raw = false, html = false, titled = false;
  optind = 0;  // a fresh scan, also when called more than once
  // Where the node argument is the rest of the command line, the options end at its first word.
  const char* shortOptions = optionsMayFollowOperands() ? ":q" : "+:q";
  opterr = 0;  // getopt_long says nothing itself; the refused option is said below
  // The ':' in shortOptions makes a missing value come back as ':' rather than '?'. A leading '+'
  // ends the scan at the first operand: "1 -q" then leaves both words as operands, while without
  // it -q sets quiet.
  for (int code; (code = getopt_long(argc, argv, shortOptions, LONG_OPTIONS, nullptr)) != -1;) {
    switch (code) {
      case PREVIEW:
        preview = true;
        break;
      case RAW:
        raw = true;
        break;
      case HTML:
        html = true;
        break;
      case QUIET:
        options.quiet = true;
        break;
      case TITLE:
        // Kept apart from the text, so that even an empty title is refused without --html.
        titled = true;
        options.title = optarg;
        break;
      case ALL:
        options.allNodes = true;
        break;
      case HELP:
        options.help = true;
        break;
      case VERSION_OPTION:
        options.version = true;
        break;
      default:
        // A missing value (':') or an option refused ('?'): the word that held it is the one
        // before optind.
        if (options.usageError.empty()) {
          // Scanning goes on after a refusal, but only the first one is reported.
          options.usageError = refusedOption(argv[optind - 1], optopt, LONG_OPTIONS);
        }
        options.usable = false;
    }
  }
  // Must follow the loop: optind marks the first operand only once getopt_long has returned -1.
  options.operands = operandArguments(argc, argv, optind);
  if (options.usageError.empty()) {
    options.usageError = formError(options, preview, raw, html, titled);
    options.usable = options.usageError.empty();
  }
  // Without --preview the default form stays. If raw and html are both set, RAW is stored, but
  // formError has already made the options unusable.
  if (preview)
    options.preview = raw ? PreviewForm::RAW : html ? PreviewForm::HTML : PreviewForm::UTF8;
  return options;
}

}  // namespace quorlist
