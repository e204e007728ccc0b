/*
 * PictureFolderTest gives every test a QTemporaryDir that lives as long as the fixture. path joins
 * a name onto that folder, and write stores bytes there through fixtures::writeFile and returns
 * the path for the loader. near compares two colours channel by channel.
 */
#pragma once

#include "picture_fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// A test with a fresh folder of its own for its picture files.
class PictureFolderTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const {
        return QDir(folder_.path()).filePath(QString::fromStdString(name)).toStdString();
    }
    std::string write(const std::string& name, const QByteArray& bytes) const {
        const std::string p = path(name);
        fixtures::writeFile(p, bytes);
        return p;
    }

private:
    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir folder_;
};

// Channels within a tolerance, for lossy formats.
inline ::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance) {
    // Alpha is not compared; red, green and blue may each differ by up to tolerance, inclusive.
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << qRed(actual) << "," << qGreen(actual) << ","
                                         << qBlue(actual) << "), want (" << qRed(expected) << ","
                                         << qGreen(expected) << "," << qBlue(expected) << ")";
}
