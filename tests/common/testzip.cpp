/*
 * Writes zip archives member by member: each entry gets a header with its type, permissions and a
 * fixed time, and only files then get data. The archive is closed and freed even after a failure,
 * so the returned flag covers every step. Also encodes a small solid picture into memory, for use
 * as a member's content.
 */
#include "common/testzip.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <archive.h>
#include <archive_entry.h>

namespace testutil {

bool WriteZip(const QString &path, const QList<TZipMember> &members)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // If opening fails, the loop stops at once, but close and free below still run.
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const TZipMember &m : members) {
        if (!ok)
            break;
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, m.name.toUtf8().constData());
        // A fixed time, so member dates do not depend on when the test runs.
        archive_entry_set_mtime(e, 1700000000, 0);
        switch (m.kind) {
        case TZipMember::File:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            // The size goes into the header, and the data written after it must match it.
            archive_entry_set_size(e, m.data.size());
            break;
        case TZipMember::Folder:
            archive_entry_set_filetype(e, AE_IFDIR);
            archive_entry_set_perm(e, 0755);
            break;
        case TZipMember::Symlink:
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_perm(e, 0777);
            archive_entry_set_symlink_utf8(e, m.linkTarget.toUtf8().constData());
            break;
        }
        ok = archive_write_header(a, e) == ARCHIVE_OK;
        // Folders, links and empty files write no data; a short write counts as failure.
        if (ok && m.kind == TZipMember::File && !m.data.isEmpty())
            ok = archive_write_data(a, m.data.constData(), size_t(m.data.size())) == m.data.size();
        archive_entry_free(e);
    }
    // Close is called before `ok` is tested, so it always runs, and a failed close turns an
    // otherwise good result false.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

QByteArray PictureBytes(const char *format, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // An unsupported format leaves the returned array empty, as the result of `save` is not
    // checked.
    img.fill(QColor(200, 60, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

}  // namespace testutil
