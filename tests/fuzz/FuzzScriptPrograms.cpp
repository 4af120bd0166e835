// Whole mapper scripts through the script host: the input steers a writer of
// syntactically complete Squirrel programs (globals, classes, functions,
// generators and the operation's entry functions, built of statements and
// expressions over the base library, the natives, threads, delegates,
// metamethods, deep nesting and large data), so that the VM runs them
// instead of stopping at a syntax error as random text mostly does. Every
// loop it writes is bounded; what may still run on (recursion, generators,
// threads) is cancelled by FuzzScriptRun.h. With FC_FUZZ_PRINT set, the
// program is printed before it runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzScriptRun.h"

namespace {

constexpr size_t kMaxProgram = 256 * 1024;
constexpr int kMaxDepth = 6;
constexpr int kGlobals = 6;

class ProgramWriter {
public:
    explicit ProgramWriter(fuzz::Input& input) : in_(input) {}

    std::string write(int operation) {
        for (int i = 0; i < kGlobals; ++i) {
            out_ += "v" + std::to_string(i) + " <- " + (i % 2 ? "[]" : "{}") + ";\n";
        }
        out_ += "D <- null;\n";
        topLevel();
        for (const char* entry : entries(operation)) {
            out_ += std::string("function ") + entry + "(d, size, crc) {\nD = d;\n";
            statements(1, 1 + pick(6));
            out_ += "}\n";
        }
        return out_;
    }

private:
    static std::vector<const char*> entries(int operation) {
        switch (operation) {
            case 0:
                return {"cpu_dump", "ppu_dump"};
            case 1:
                return {"flash_check", "cpu_erase", "ppu_erase", "cpu_flash", "ppu_flash"};
            default:
                return {"ram_dump"};
        }
    }

    int pick(int n) { return n > 0 ? in_.byte() % n : 0; }
    bool full() const { return in_.done() || out_.size() > kMaxProgram; }
    std::string var() { return "v" + std::to_string(pick(kGlobals)); }
    std::string fresh() { return "t" + std::to_string(counter_++); }

    // A count for a loop or a size: mostly small, sometimes large.
    std::string count() {
        static const char* const counts[] = {"0",    "1",      "3",       "16",        "100",
                                             "1000", "4096",   "65536",   "-1",        "size",
                                             "crc",  "300000", "1000000", "0x7fffffff"};
        return counts[pick(sizeof counts / sizeof *counts)];
    }

    // A bound a written loop stops at.
    std::string bound() {
        static const char* const bounds[] = {"0", "1", "2", "10", "100", "1000", "30000"};
        return bounds[pick(sizeof bounds / sizeof *bounds)];
    }

    void topLevel() {
        const int classes = pick(3);
        for (int i = 0; i < classes; ++i) {
            out_ += "class C" + std::to_string(i) + (i > 0 && pick(2) ? " extends C0" : "") +
                    " {\n  x = " + expression(kMaxDepth - 1) + ";\n";
            out_ += "  constructor(...) { " + statementText(kMaxDepth - 2) + " }\n";
            static const char* const metamethods[] = {
                "_get(k)",     "_set(k, v)", "_add(o)",    "_cmp(o)",   "_call(t, ...)",
                "_tostring()", "_nexti(p)",  "_cloned(o)", "_typeof()", "_newslot(k, v)"};
            const int methods = pick(3);
            for (int m = 0; m < methods; ++m) {
                out_ += std::string("  function ") +
                        metamethods[pick(sizeof metamethods / sizeof *metamethods)] + " { " +
                        statementText(kMaxDepth - 2) + " return " + expression(kMaxDepth - 2) +
                        "; }\n";
            }
            out_ += "}\n";
        }
        for (int i = 0; i < 3; ++i) {
            out_ += "function f" + std::to_string(i) + "(a, b = 1) {\n";
            statements(2, pick(4));
            out_ += "return " + expression(2) + ";\n}\n";
        }
        out_ += "function g0(n) { for (local i = 0; i < n && i < 1000; i++) yield " +
                expression(3) + "; }\n";
        // Code at the top level, which must not keep the entries from being
        // defined.
        out_ += "try { (function() {\n";
        statements(2, pick(3));
        out_ += "})(); } catch (e) {}\n";
    }

    void statements(int depth, int n) {
        for (int i = 0; i < n && !full(); ++i) {
            out_ += statementText(depth) + "\n";
        }
    }

    std::string block(int depth) {
        std::string text = "{ ";
        const int n = pick(3);
        for (int i = 0; i < n && !full(); ++i) {
            text += statementText(depth + 1) + " ";
        }
        return text + "}";
    }

    std::string statementText(int depth) {
        if (depth >= kMaxDepth || full()) {
            return var() + " = " + literal() + ";";
        }
        switch (pick(20)) {
            case 0:
                return var() + " = " + expression(depth) + ";";
            case 1:
                return "::" + var() + " <- " + expression(depth) + ";";
            case 2:
                return "if (" + expression(depth) + ") " + block(depth) + " else " + block(depth);
            case 3: {
                const std::string i = fresh();
                return "for (local " + i + " = 0; " + i + " < " + bound() + "; " + i + "++) " +
                       block(depth);
            }
            case 4: {
                const std::string k = fresh();
                return "foreach (" + k + ", " + fresh() + " in " + expression(depth) + ") " +
                       block(depth);
            }
            case 5:
                return "try " + block(depth) + " catch (e) " + block(depth);
            case 6:
                return "throw " + expression(depth) + ";";
            case 7:
                return "local " + fresh() + " = " + expression(depth) + ";";
            case 8:
                return native(depth);
            case 9:
                return "return " + expression(depth) + ";";
            case 10: {
                // Now and then far deeper than the compiler can follow.
                const int levels = 1 + pick(16) * (pick(32) == 0 ? 4096 : 1);
                return std::string(levels, '{') + statementText(kMaxDepth) +
                       std::string(levels, '}');
            }
            case 11: {
                const std::string n = fresh();
                return "{ local " + n + " = 0; while (" + n + "++ < " + bound() + ") " +
                       block(depth) + " }";
            }
            case 12:
                return "switch (" + expression(depth) + ") { case 1: " + statementText(depth + 1) +
                       " break; default: " + statementText(depth + 1) + " }";
            case 13:
                return "delete " + var() + "[" + expression(depth) + "];";
            case 14:
                return "print(" + expression(depth) + ");";
            default:
                // In parentheses: a table literal would open a block.
                return "(" + expression(depth) + ");";
        }
    }

    std::string native(int depth) {
        static const char* const names[] = {
            "cpu_read",  "ppu_read",        "cpu_write",       "ppu_write",      "prg_flash",
            "chr_flash", "cpu_write_flash", "flash_configure", "ram_read_write", "show_log"};
        std::string call = names[pick(sizeof names / sizeof *names)];
        call += pick(8) ? "(D" : "(" + expression(depth);
        const int arguments = pick(6);
        for (int i = 0; i < arguments; ++i) {
            call += ", " + (pick(2) ? count() : expression(depth + 1));
        }
        return call + ");";
    }

    std::string literal() {
        static const char* const literals[] = {
            "0",      "1",     "-1",    "255",   "0x7fffffff", "(-2147483647 - 1)",
            "0x8000", "65535", "0.5",   "1e300", "-1e30",      "null",
            "true",   "false", "\"\"",  "\"x\"", "\"abc\"",    "\"%s%d\\n\"",
            "'a'",    "[]",    "{}",    "this",  "D",          "size",
            "crc",    "f0",    "g0(3)", "C0",    "::v1",       "\"\\\\u00e9\""};
        return literals[pick(sizeof literals / sizeof *literals)];
    }

    std::string arguments(int depth, int most) {
        std::string text;
        const int n = pick(most + 1);
        for (int i = 0; i < n; ++i) {
            text += (i ? ", " : "") + expression(depth + 1);
        }
        return text;
    }

    std::string method(int depth) {
        static const char* const methods[] = {"len()",
                                              "tostring()",
                                              "tointeger()",
                                              "tofloat()",
                                              "slice(#, #)",
                                              "tolower()",
                                              "toupper()",
                                              "find(#)",
                                              "append(#)",
                                              "push(#)",
                                              "extend(#)",
                                              "pop()",
                                              "top()",
                                              "insert(#, #)",
                                              "remove(#)",
                                              "resize(#)",
                                              "resize(#, #)",
                                              "reverse()",
                                              "sort()",
                                              "sort(@(x, y) #)",
                                              "map(@(x) #)",
                                              "apply(@(x) #)",
                                              "reduce(@(x, y) #)",
                                              "filter(@(i, x) #)",
                                              "clear()",
                                              "rawget(#)",
                                              "rawset(#, #)",
                                              "rawin(#)",
                                              "rawdelete(#)",
                                              "setdelegate(#)",
                                              "getdelegate()",
                                              "weakref()",
                                              "ref()",
                                              "call(#)",
                                              "pcall(#)",
                                              "acall([#])",
                                              "pacall([#])",
                                              "bindenv(#)",
                                              "getinfos()",
                                              "getroot()",
                                              "setroot(#)",
                                              "getstatus()",
                                              "wakeup(#)",
                                              "wakeupthrow(#)",
                                              "getstackinfos(#)",
                                              "tochar()",
                                              "instance()",
                                              "getattributes(#)",
                                              "newmember(#, #)",
                                              "rawnewmember(#, #)",
                                              "getclass()",
                                              "getbase()"};
        std::string text = methods[pick(sizeof methods / sizeof *methods)];
        std::string filled;
        for (char c : text) {
            filled += c == '#' ? expression(depth + 1) : std::string(1, c);
        }
        return filled;
    }

    std::string builtin(int depth) {
        switch (pick(24)) {
            case 0:
                return "array(" + count() + (pick(2) ? ", " + expression(depth + 1) : "") + ")";
            case 1:
                return "getstackinfos(" + count() + ")";
            case 2:
                return "compilestring(" + quoted(program(depth)) + ")()";
            case 3:
                return "newthread(" + function(depth) + ").call(" + arguments(depth, 3) + ")";
            case 4:
                return "collectgarbage()";
            case 5:
                return "resurrectunreachable()";
            case 6:
                return "setroottable(" + expression(depth + 1) + ")";
            case 7:
                return "setconsttable(" + expression(depth + 1) + ")";
            case 8:
                return "seterrorhandler(" + function(depth) + ")";
            case 9:
                return "suspend(" + expression(depth + 1) + ")";
            case 10:
                return "type(" + expression(depth + 1) + ")";
            case 11:
                return "callee()";
            case 12:
                return "assert(" + expression(depth + 1) + ")";
            case 13:
                return "error(" + expression(depth + 1) + ")";
            case 14:
                return "enabledebuginfo(" + expression(depth + 1) + ")";
            case 15:
                return "setdebughook(" + function(depth) + ")";
            case 16:
                return "dofile(" + quoted(pick(2) ? "script.nut" : "image.nes") + ")";
            case 17:
                return "loadfile(" + quoted("script.nut") + ")";
            case 18: {
                // A string doubled many times.
                const std::string s = fresh();
                return "(function() { local " + s + " = \"x\"; for (local i = 0; i < " +
                       std::to_string(pick(32)) + "; i++) " + s + " += " + s + "; return " + s +
                       "; })()";
            }
            case 19: {
                // A long chain: arrays in arrays, delegates, classes.
                static const char* const links[] = {"h = [h];", "h = {}.setdelegate(h);",
                                                    "h = class extends h {};"};
                const int link = pick(3);
                return std::string("(function() { local h = ") + (link == 2 ? "class {}" : "{}") +
                       "; for (local i = 0; i < " + count() + " && i < 300000; i++) " +
                       links[link] + " return h; })()";
            }
            case 20:
                return "getroottable()";
            case 21:
                return "C" + std::to_string(pick(3)) + "(" + arguments(depth, 2) + ")";
            case 22:
                return "f" + std::to_string(pick(3)) + "(" + arguments(depth, 4) + ")";
            default:
                return "g0(" + count() + ")";
        }
    }

    std::string function(int depth) {
        return pick(2) ? "@(a, b = 0) " + expression(depth + 1)
                       : "function(...) { " + statementText(depth + 1) + " return " +
                             expression(depth + 1) + "; }";
    }

    // A small program for compilestring: statements, or deep nesting.
    std::string program(int depth) {
        if (pick(3) == 0) {
            const int levels = 1 + pick(256) * (pick(2) ? 256 : 1);
            static const char* const opens[] = {"(", "[", "-", "!", "~", "typeof "};
            const int kind = pick(6);
            std::string text = "return ";
            for (int i = 0; i < levels; ++i) {
                text += opens[kind];
            }
            text += "1";
            if (kind < 2) {
                text += std::string(levels, kind == 0 ? ')' : ']');
            }
            return text + ";";
        }
        return statementText(depth + 1) + " return " + expression(depth + 1) + ";";
    }

    static std::string quoted(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c == '\n' ? ' ' : c;
        }
        return out + "\"";
    }

    std::string expression(int depth) {
        if (depth >= kMaxDepth || full()) {
            return pick(2) ? literal() : var();
        }
        static const char* const binaries[] = {
            "+",  "-",  "*", "/",  "%", "<<", ">>",  ">>>", "&",  "|",  "^",
            "==", "!=", "<", "<=", ">", ">=", "<=>", "&&",  "||", "in", "instanceof"};
        static const char* const unaries[] = {"-", "!", "~", "typeof ", "clone ", "delete "};
        switch (pick(16)) {
            case 0:
            case 1:
                return literal();
            case 2:
            case 3:
                return var();
            case 4:
                return "(" + expression(depth + 1) + " " +
                       binaries[pick(sizeof binaries / sizeof *binaries)] + " " +
                       expression(depth + 1) + ")";
            case 5:
                return std::string("(") + unaries[pick(5)] + " " + expression(depth + 1) + ")";
            case 6:
                return "[" + arguments(depth, 4) + "]";
            case 7:
                return "{ k = " + expression(depth + 1) + ", [" + expression(depth + 1) +
                       "] = " + expression(depth + 1) + " }";
            case 8:
            case 9:
                return builtin(depth);
            case 10:
                return "(" + expression(depth + 1) + ")." + method(depth);
            case 11:
                return function(depth);
            case 12:
                return "(" + expression(depth + 1) + ")[" + expression(depth + 1) + "]";
            case 13:
                return "(" + expression(depth + 1) + " ? " + expression(depth + 1) + " : " +
                       expression(depth + 1) + ")";
            case 14:
                return "(" + var() + " = " + expression(depth + 1) + ")";
            default:
                return var() + "." + (pick(2) ? "k" : "x");
        }
    }

    fuzz::Input& in_;
    std::string out_;
    int counter_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startScriptTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int operation = input.byte() % 4;
    const std::string program = ProgramWriter(input).write(operation);
    if (std::getenv("FC_FUZZ_PRINT")) {
        std::fprintf(stderr, "%s\n", program.c_str());
    }
    fuzz::runScript(operation, program);
    return 0;
}
