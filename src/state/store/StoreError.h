#pragma once

#include <QString>

// Why a store operation failed: text is the error itself, details what a reader of the
// log needs to find the cause (code, file).
struct StoreError {
    QString text;
    QString details;
    // The file is damaged or is not one of our stores, as opposed to being out of reach.
    bool fileIsBroken = false;

    bool isSet() const { return !text.isEmpty(); }
};
