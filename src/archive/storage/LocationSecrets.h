#pragma once

#include "archive/ArchiveExport.h"

#include <QString>
#include <QStringList>

namespace vq {

// What a database location may carry that nobody should see: a password in the URI's user part
// ("postgresql://user:password@host/db") or in its parameters ("?password=...", "?sslpassword=...").
// An archive file's path carries none.

/// True when `location` is a server URI that carries a non-empty password.
VQ_ARCHIVE_EXPORT bool locationHasPassword(const QString& location);

/// The location as it may be shown: a server URI without any password, its scheme in lower case;
/// a file path as it is.
VQ_ARCHIVE_EXPORT QString locationForDisplay(const QString& location);

/// The passwords a server URI carries, each as written and percent-decoded, so a message that
/// repeats one can be recognised.
VQ_ARCHIVE_EXPORT QStringList passwordsIn(const QString& location);

/// Raises the server-list error from `source` when `location` carries a password: the list is a
/// plain file that other programs read, so passwords belong in ~/.pgpass, a service file or
/// PGPASSWORD.
VQ_ARCHIVE_EXPORT void refusePasswordInServerList(const QString& location, const QString& source);

}  // namespace vq
