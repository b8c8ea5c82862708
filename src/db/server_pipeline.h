#pragma once
#include <QByteArray>

// A statement prepared on the server under a name of ours, beside the
// driver's own, for batches.
struct ServerStatement {
    QByteArray name;
    QByteArray sql;   // placeholders as $1, $2, ...
    int parameters = 0;
    bool prepared = false;
    bool preparing = false;   // sent, not yet answered
};

