// Gives a test process (and each test in it) a HOME of its own, with its own XDG folders, so that no test reads
// or writes a real user's files.
#pragma once

#include <memory>

#include <QtCore/QString>

class QTemporaryDir;

namespace kvtest {

class CTempHome
{
public:
    CTempHome();
    ~CTempHome();

    QString Path() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The HOME of the test that runs now.
QString CurrentHome();

} // namespace kvtest
