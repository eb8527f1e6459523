#pragma once

#include <QString>
#include <QTemporaryDir>

namespace krax::test {

// A throw-away home folder: HOME and the XDG folders point into it for as
// long as the object lives, and the previous values come back afterwards.
// Private to its user, as a home is; it is made where another user may pass
// on the way to it, so that a test which drops root's powers may open parts of
// it to that user (see OpenTempFolder.h).
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    struct SavedVariable
    {
        QByteArray name;
        QByteArray value;
        bool wasSet = false;
    };

    QTemporaryDir m_dir;
    QList<SavedVariable> m_saved;
};

} // namespace krax::test
