/*
 * Gives DesktopKeyStore one body per platform, chosen at compile time. On Windows each call goes
 * straight to the credential store, naming the target "service/key" and giving the service as the
 * credential's user name. Elsewhere each call builds a QtKeychain job for the service, sets the
 * key and hands the job to runJob, which turns the job's finished signal into a JobOutcome. Both
 * bodies give the same answers: a missing entry reads as "", writing "" deletes, and deleting a
 * missing entry still counts as done.
 */
#include "core/desktop_key_store.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <wincred.h>

// Windows keeps the password in the user's credential store (the
// Credential Manager), one generic credential per service and key. The
// calls answer at once, so the timeout has nothing to bound here.
namespace {
std::wstring targetName(const QString& service, const QString& key)
{
    // Service "s" and key "k" give the target "s/k", so one credential store can hold the keys of
    // several services.
    return (service + QLatin1Char('/') + key).toStdWString();
}
} // namespace

DesktopKeyStore::DesktopKeyStore(QString service, int timeoutMs) : service_(std::move(service)), timeoutMs_(timeoutMs)
{
}

std::optional<QString> DesktopKeyStore::read(const QString& key)
{
    const std::wstring target = targetName(service_, key);
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
        // Only a missing entry reads as the empty value; any other failure means the store did not
        // answer.
        if (GetLastError() == ERROR_NOT_FOUND) return QString();
        return std::nullopt;
    }
    // The blob holds UTF-16 units and its size is counted in bytes, so a 6-byte blob gives 3
    // characters; the text is copied out before CredFree releases the blob.
    const QString value = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(cred->CredentialBlob),
                                                  int(cred->CredentialBlobSize / sizeof(wchar_t)));
    CredFree(cred);
    return value;
}

bool DesktopKeyStore::write(const QString& key, const QString& value)
{
    std::wstring target = targetName(service_, key);
    if (value.isEmpty())
        return CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND;
    std::wstring blob = value.toStdWString();
    std::wstring user = service_.toStdWString();
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = target.data();
    cred.CredentialBlobSize = DWORD(blob.size() * sizeof(wchar_t));
    cred.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    cred.UserName = user.data();
    return CredWriteW(&cred, 0);
}

#else
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Starts the job and waits for it. A job that outlives the wait finishes on
// its own later and deletes itself; nothing here is touched by then, as the
// connection ends with the local loop.
JobOutcome runJob(QKeychain::Job* job, int timeoutMs)
{
    JobOutcome outcome;
    QEventLoop loop;
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
        outcome.finished = true;
        outcome.error = done->error();
        // Only a read job carries text; for write and delete jobs only the error is kept.
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done)) outcome.text = reader->textData();
        loop.quit();
    });
    // The timer also takes the loop as its context, so it cannot fire on the loop once the
    // function has returned.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that reported finished during start() needs no loop. User input is held back while
    // waiting, so the window cannot be worked in mid-call.
    if (!outcome.finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}
} // namespace

DesktopKeyStore::DesktopKeyStore(QString service, int timeoutMs) : service_(std::move(service)), timeoutMs_(timeoutMs)
{
}

std::optional<QString> DesktopKeyStore::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    const JobOutcome r = runJob(job, timeoutMs_);
    // A timeout counts as no store answering, like any error other than a missing entry.
    if (!r.finished) return std::nullopt;
    if (r.error == QKeychain::NoError) return r.text;
    if (r.error == QKeychain::EntryNotFound) return QString();
    return std::nullopt;
}

bool DesktopKeyStore::write(const QString& key, const QString& value)
{
    QKeychain::Job* job = nullptr;
    if (value.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(service_);
    } else {
        auto* writer = new QKeychain::WritePasswordJob(service_);
        writer->setTextData(value);
        job = writer;
    }
    job->setKey(key);
    const JobOutcome r = runJob(job, timeoutMs_);
    // A delete of an entry that does not exist counts as done, as on Windows.
    return r.finished
           && (r.error == QKeychain::NoError || (value.isEmpty() && r.error == QKeychain::EntryNotFound));
}
#endif
