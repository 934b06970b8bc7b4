/*
 * Hashes a text's bytes with SHA-256 through Qt and returns the digest as hex.
 */
#include "storage/digest.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace storage {

std::string secret_digest(std::string_view text)
{
    // The explicit length keeps any embedded null bytes in the hashed data.
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace storage
