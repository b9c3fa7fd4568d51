#pragma once

#include <QString>

#include <exception>

// A failed read as the employee is told of it: what went wrong in plain words ("The server could not
// be reached."), and the technical detail for whoever looks further: the error with the exchange's
// method and address (never its key).
struct FailureWords {
    QString words;
    QString detail;
};

FailureWords failureWordsOf(const std::exception& error);
