#pragma once

#include <QByteArray>

// One HTTP answer of the front end; status 0 means "not mine to answer".
struct HttpAnswer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    static HttpAnswer text(int status, const QByteArray& text) {
        return {status, QByteArrayLiteral("text/plain; charset=utf-8"), text};
    }
};
