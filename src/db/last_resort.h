#pragma once
#include <QString>
#include <exception>

// What the programs do with an error nobody handled: the clerk is told in
// Korean and the program ends with exit code 1, never with an abort and a
// core dump. Every write is a transaction, so ending here loses nothing
// that was committed.

// "예기치 않은 오류가 발생하여 프로그램을 종료합니다." and, on a second line, what
// the exception says (a database error as "Error N: description").
QString UnexpectedErrorText(const std::exception_ptr& error);

// Installs a terminate handler that writes that text to stderr and ends the
// process with exit code 1: the last stop for an exception thrown where no
// handler can reach (a destructor, a function that may not throw).
void InstallLastResortHandler();
