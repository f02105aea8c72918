#include "platform/office/docxpackage.h"

#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace office {

bool readPackage(const QString& path, std::vector<PackagePart>* parts, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("找不到文件：%1").arg(path);
        return false;
    }
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        *error = QStringLiteral("不是 Word 文档（无法作为 .docx 打开）：%1").arg(path);
        return false;
    }
    parts->clear();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            ok = false;
            break;
        }
        PackagePart part;
        part.name = st.name;
        part.data.resize(static_cast<size_t>(st.size));
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        const zip_int64_t got = part.data.empty() ? 0 : zip_fread(f, part.data.data(), part.data.size());
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(part.data.size()))
            ok = false;
        parts->push_back(std::move(part));
    }
    zip_discard(zip);
    if (!ok)
        *error = QStringLiteral("Word 文档已损坏，无法读取：%1").arg(path);
    return ok;
}

bool writePackage(const QString& path, const std::vector<PackagePart>& parts, QString* error)
{
    // libzip writes into a temporary file beside the target and renames it on zip_close, so a failed write never
    // leaves half a document under the user's name.
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        *error = QStringLiteral("无法写入文件：%1").arg(path);
        return false;
    }
    bool ok = true;
    for (const PackagePart& part : parts) {
        zip_source_t* src = nullptr;
        if (part.pieces.empty()) {
            src = zip_source_buffer(zip, part.data.data(), part.data.size(), 0);
        } else {
            std::vector<zip_buffer_fragment_t> fragments;
            for (const std::string& piece : part.pieces)
                fragments.push_back({reinterpret_cast<zip_uint8_t*>(const_cast<char*>(piece.data())), piece.size()});
            src = zip_source_buffer_fragment(zip, fragments.data(), fragments.size(), 0);
        }
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(zip, part.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            ok = false;
            break;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    if (!ok) {
        zip_discard(zip);
        *error = QStringLiteral("无法写入文件：%1").arg(path);
        return false;
    }
    if (zip_close(zip) != 0) {
        *error = QStringLiteral("无法写入文件：%1（%2）").arg(path, QString::fromUtf8(zip_strerror(zip)));
        zip_discard(zip);
        return false;
    }
    return true;
}

} // namespace office
