/*
 * Checks that TApplication catches an exception thrown from an event handler, passes its message
 * to the reporter set with setErrorReporter, and goes on delivering later events.
 */
#include "platform/TApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Throws on each User event and hands every other event to QObject.
class Thrower : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("disk on fire");
        return QObject::event(e);
    }
};

} // namespace

TEST(TApplication, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn) {
    auto* app = static_cast<TApplication*>(QCoreApplication::instance());
    QStringList reported;
    app->setErrorReporter([&](const QString& message) { reported << message; });

    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // Both posted events are delivered here, so the second must still arrive after the first one
    // throws.
    QCoreApplication::processEvents();

    EXPECT_EQ(reported, QStringList({"disk on fire", "disk on fire"}));
    // The reporter captures reported by reference, so it is reset before reported goes out of
    // scope.
    app->setErrorReporter({});
}
