/*
 * Wraps the delivery of every event so that any exception leaving a handler is reported, to the
 * installed reporter or else in a critical message box, and the event counts as not handled.
 */
#include "platform/TApplication.h"

#include <QMessageBox>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
    // Reached only after a caught exception.
    return false;
}

void TApplication::setErrorReporter(ErrorReporter reporter) {
    FErrorReporter = std::move(reporter);
}

void TApplication::reportError(const QString& message) {
    if (FErrorReporter) {
        FErrorReporter(message);
        return;
    }
    QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
}
