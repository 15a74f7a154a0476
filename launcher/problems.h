// The problem table: the title and advice the pages show for each problem code that a task,
// a tool's error message or the doctor's compiler check reports. Filled once before the entry
// point runs, read-only afterwards; findProblem never fails.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace launcher {

struct Problem {
    const char* title; // static text
    const char* hint;  // static text: the advice, one or two sentences
};

using ProblemTable = std::map<std::string, Problem, std::less<>>; // byte-wise order

// The launcher's own code for a tool that ended without an answer it could read.
constexpr const char* answerUnreadableCode = "answer_unreadable";

// The table with its fixed entries; empty before initProblemTable and after destroyProblemTable.
const ProblemTable& problemTable();

// Fills the table (once; later calls do nothing) and registers destroyProblemTable at exit.
// Runs from a static initialiser of problems.cpp.
void initProblemTable();
void destroyProblemTable();

// The code's problem, compared byte for byte and in full; the fallback for any other code.
const Problem& findProblem(std::string_view code);

} // namespace launcher
