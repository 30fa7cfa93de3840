/*
 * Reads and builds single-member zip archives in memory through libzip. UnzipFirstMember checks
 * the first member's directory entry (size, method, encryption, size limit) before reading, then
 * reads it in chunks and insists that it ends exactly at the recorded size. ZipSingleMember writes
 * one member into a growable buffer source, keeping an extra reference on that source so its bytes
 * can still be read after the archive is closed. Both report failure as nullopt, with a message
 * through `error` when it is given.
 */
#include "plot/zip_member.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vantorel {
namespace {

// Size of each read chunk from the member stream.
constexpr zip_uint64_t kReadStep = 2048;

// Always returns false; the message is written only when `error` is non-null.
bool Fail(std::string* error, std::string_view why) {
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

std::optional<std::vector<uint8_t>> UnzipFirstMember(std::span<const uint8_t> archive, std::string* error,
                                                     size_t maxSize) {
    if (archive.empty()) {
        Fail(error, "empty archive");
        return std::nullopt;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    // With freep 0, libzip does not free `archive`'s bytes; it reads them where they are.
    zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &zerr);
    if (src == nullptr) {
        Fail(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive structure on open.
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
    if (!zip) {
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open the archive owns it.
        zip_source_free(src);
        Fail(error, std::string("not a readable archive: ") + zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    // A count below 1 covers both an empty archive and the -1 error result.
    if (zip_get_num_entries(zip.get(), 0) < 1) {
        Fail(error, "archive without members");
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), 0, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
        (st.valid & ZIP_STAT_COMP_METHOD) == 0) {
        Fail(error, "unreadable directory entry");
        return std::nullopt;
    }
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
        Fail(error, "member neither stored nor deflated");
        return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE) {
        Fail(error, "encrypted member");
        return std::nullopt;
    }
    // Checked before allocating, so a directory entry cannot force an allocation larger than
    // `maxSize`.
    if (st.size > maxSize) {
        Fail(error, "member larger than allowed");
        return std::nullopt;
    }
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), 0, 0));
    if (!file) {
        Fail(error, std::string("cannot open member: ") + zip_strerror(zip.get()));
        return std::nullopt;
    }
    std::vector<uint8_t> out(static_cast<size_t>(st.size));
    zip_uint64_t done = 0;
    while (done < st.size) {
        const zip_uint64_t step = std::min<zip_uint64_t>(kReadStep, st.size - done);
        const zip_int64_t got = zip_fread(file.get(), out.data() + done, step);
        if (got < 0) {
            Fail(error, std::string("damaged member: ") + zip_file_strerror(file.get()));
            return std::nullopt;
        }
        // A member that ends early leaves `done` short of the size; this is reported after the
        // loop.
        if (got == 0) {
            break;
        }
        done += static_cast<zip_uint64_t>(got);
    }
    // The member must end where its directory entry says (and its checksum match,
    // which libzip checks when the last byte has been read).
    uint8_t extra = 0;
    // One more read must return 0 (end of data). A positive result means bytes beyond the recorded
    // size, and a negative one a read or checksum error.
    const zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (done != st.size || more != 0) {
        Fail(error, more < 0 ? std::string("damaged member: ") + zip_file_strerror(file.get())
                             : std::string("member size differs from its directory entry"));
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> ZipSingleMember(std::span<const uint8_t> data, std::string_view name,
                                                    bool deflate, std::string* error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // An empty, growable buffer for libzip to write the new archive into.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (buffer == nullptr) {
        Fail(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_source_keep(buffer);  // the archive's close releases it once; we read it after
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &zerr);
    if (za == nullptr) {
        // On failure the archive did not take ownership, and the keep raised the count to two, so
        // both references are dropped.
        zip_source_free(buffer);
        zip_source_free(buffer);
        Fail(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    auto giveUp = [&](const std::string& why) {
        // Discards the unwritten archive, which drops its reference to the buffer, then frees the
        // reference kept here.
        zip_discard(za);
        zip_source_free(buffer);
        Fail(error, why);
        return std::nullopt;
    };
    // This source reads `data` where it is, so `data` must stay valid until zip_close has written
    // the archive.
    zip_source_t* member = zip_source_buffer(za, data.data(), data.size(), 0);
    if (member == nullptr) {
        return giveUp(zip_strerror(za));
    }
    const zip_int64_t index = zip_file_add(za, std::string(name).c_str(), member, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A failed zip_file_add leaves the member source with the caller.
        zip_source_free(member);
        return giveUp(zip_strerror(za));
    }
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
        return giveUp(zip_strerror(za));
    }
    // zip_close writes the archive into the buffer and frees `za` on success; on failure `za`
    // stays open and giveUp discards it.
    if (zip_close(za) != 0) {
        return giveUp(zip_strerror(za));
    }
    std::vector<uint8_t> out;
    zip_stat_t st;
    zip_stat_init(&st);
    // The buffer can still be read here only because of the kept reference.
    if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0 &&
        zip_source_open(buffer) == 0) {
        out.resize(static_cast<size_t>(st.size));
        const zip_int64_t got = zip_source_read(buffer, out.data(), st.size);
        zip_source_close(buffer);
        // A short or failed read empties `out`, and the check below then reports it.
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
            out.clear();
        }
    }
    zip_source_free(buffer);
    if (out.empty()) {
        Fail(error, "cannot read the built archive");
        return std::nullopt;
    }
    return out;
}

}  // namespace vantorel
