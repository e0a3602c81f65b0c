/*
 * Gives Russian words for an errno value. A linear scan of a fixed table covers the errors the
 * programs' file and floppy calls meet. Any other value falls back to the system's English
 * description with the number in front.
 */
#include "system_error_text.h"

#include <cerrno>
#include <cstring>

namespace {

// One row of the table: an errno value and its text as a string literal, copied into a std::string
// when returned.
struct ErrorText {
    int error;
    const char* text;
};

// What opening, reading, writing, locking, renaming and linking files, and the floppy driver's
// calls, can answer.
constexpr ErrorText kTexts[] = {
    {EPERM, "операция не позволена"},
    {ENOENT, "нет такого файла или папки"},
    {EINTR, "прервано сигналом"},
    {EIO, "ошибка ввода-вывода"},
    {ENXIO, "нет такого устройства или адреса"},
    {EBADF, "неверный дескриптор файла"},
    {EAGAIN, "ресурс временно недоступен"},
    {ENOMEM, "не хватает памяти"},
    {EACCES, "нет доступа"},
    {EFAULT, "неверный адрес"},
    {EBUSY, "устройство или ресурс занято"},
    {EEXIST, "файл уже существует"},
    {EXDEV, "файлы на разных файловых системах"},
    {ENODEV, "нет такого устройства"},
    {ENOTDIR, "часть пути — не папка"},
    {EISDIR, "это папка"},
    {EINVAL, "недопустимый аргумент"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EMFILE, "у программы открыто слишком много файлов"},
    {ENOTTY, "устройство не понимает этой команды"},
    {ETXTBSY, "файл занят"},
    {EFBIG, "файл слишком велик: больше, чем позволяет ограничение размера файлов (ulimit -f) "
            "или файловая система"},
    {ENOSPC, "нет места на диске"},
    {ESPIPE, "в файле нельзя перейти к месту"},
    {EROFS, "файловая система только для чтения"},
    {EMLINK, "слишком много ссылок"},
    {EPIPE, "канал закрыт"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ENOLCK, "нет свободных блокировок"},
    {ENOSYS, "функция не поддерживается системой"},
    {ELOOP, "слишком много уровней символьных ссылок"},
    {EOVERFLOW, "значение слишком велико"},
    {EOPNOTSUPP, "операция не поддерживается"},
    {ETIMEDOUT, "время ожидания истекло"},
    {ESTALE, "файл на сетевом диске устарел"},
    {EDQUOT, "превышена дисковая квота"},
    {ENOMEDIUM, "нет носителя"},
    {EMEDIUMTYPE, "неверный тип носителя"},
};

} // namespace

std::string SystemErrorText(int error) {
    // The first row whose value equals error wins. On Linux, EWOULDBLOCK equals EAGAIN, so a
    // failed non-blocking lock reads with the EAGAIN row.
    for (const ErrorText& entry : kTexts)
        if (entry.error == error)
            return entry.text;
    // Thread-safe, unlike strerror(): the window copies on a thread of its own.
    const char* words = strerrordesc_np(error);
    // strerrordesc_np returns null for a value it has no description for. Such a value reads with
    // the word for unknown in the brackets instead of crashing the concatenation.
    return "ошибка " + std::to_string(error) + " (" + (words ? words : "неизвестная") + ")";
}
