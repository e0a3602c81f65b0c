/*
 * Builds the Russian text of each failure the Greaseweazle backend reports. Each is a
 * DriveFailure, or a CopyFailure for a cancel, and its message starts with the board's label: the
 * serial path and the drive letter. Then comes what went wrong and what the user can do about it.
 * Prefix and Named keep that opening and the naming of commands the same across messages. kReplug
 * is the shared advice to replug the board and retry, added where the board itself may be stuck.
 * Of the failures built directly here, only the two busy ones carry a FailureKind.
 */
#include "greaseweazle_messages.h"

#include "drive_messages.h"
#include "shown_outside_text.h"
#include "system_error_text.h"

namespace {

// The label and ": " open every message built here. The write-protect one is the exception: it
// hands the bare label to DiskWriteProtected.
std::string Prefix(const BoardNode& node) {
    return BoardLabel(node) + ": ";
}

// A command GwCommandName has no name for, such as GwCommand(1), comes out as "№1", so a stray
// value still reads in the message.
std::string Named(GwCommand command) {
    const char* name = GwCommandName(command);
    return name != nullptr ? name : "№" + std::to_string(int(command));
}

// The closing advice for failures where the board may be hung or its link broken: unplug, replug,
// retry.
const char* kReplug = "Отключите плату от USB, подключите снова и повторите.";

} // namespace

// Names only the drive, through DriveLetterName. BoardLabel also uses it as the tail of the full
// label.
std::string BoardDriveText(const BoardNode& node) {
    return std::string("дисковод ") + DriveLetterName(node.letter);
}

// The path passes through ShownOutsideText before it is joined in. The label is the board name,
// the path in parentheses, then the drive text.
std::string BoardLabel(const BoardNode& node) {
    return "Greaseweazle (" + ShownOutsideText(node.path) + "), " + BoardDriveText(node);
}

// Hints at the ttyACM names the board usually appears under, so a wrong path can be spotted.
DriveFailure BoardNotFound(const BoardNode& node) {
    return DriveFailure(Prefix(node) +
                        "такого устройства нет. Подключите Greaseweazle к USB (плата появляется "
                        "как /dev/ttyACM0, /dev/ttyACM1…) и проверьте, тот ли путь указан.");
}

// Offers two ways to get access: the udev rule shipped with the program, or the dialout group.
// Each ends with a replug or a fresh login so the new rights apply.
DriveFailure BoardNoPermission(const BoardNode& node) {
    return DriveFailure(
        Prefix(node) +
        "нет прав на устройство. Установите правило udev из комплекта программы "
        "(70-trdos-greaseweazle.rules, отдаёт плату тому, кто сидит за компьютером): «sudo cp "
        "70-trdos-greaseweazle.rules /etc/udev/rules.d/», «sudo udevadm control --reload», затем "
        "переподключите плату. Или добавьте себя в группу dialout («sudo adduser $USER "
        "dialout») и войдите в систему заново.");
}

// Marked FailureKind::DriveBusy, like BoardHeldByAnotherCopy, so it differs in kind from the board
// and drive failures here.
DriveFailure BoardBusy(const BoardNode& node) {
    return DriveFailure(Prefix(node) + "плата занята другой программой (gw, FluxEngine или "
                                       "ModemManager). Закройте её и повторите.",
                        FailureKind::DriveBusy);
}

// Drives A and B share one board, so a copy on either drive holds it. The advice is to wait for
// that copy to end, not to replug.
DriveFailure BoardHeldByAnotherCopy(const BoardNode& node) {
    return DriveFailure(Prefix(node) +
                            "плата занята: с ней уже работает другое копирование (дисководы A и "
                            "B этой платы работают только по одному). Дождитесь, пока оно "
                            "закончится, и повторите.",
                        FailureKind::DriveBusy);
}

DriveFailure NotSerialDevice(const BoardNode& node) {
    return DriveFailure(Prefix(node) + "это не последовательный порт. Greaseweazle видна как "
                                       "/dev/ttyACM0, /dev/ttyACM1…; укажите её устройство.");
}

// `error` is an errno value, turned into text by SystemErrorText, with the replug advice after it.
DriveFailure BoardPortError(const BoardNode& node, int error) {
    return DriveFailure(Prefix(node) + "ошибка порта: " + SystemErrorText(error) + ". " + kReplug);
}

DriveFailure NotGreaseweazle(const BoardNode& node) {
    return DriveFailure(Prefix(node) +
                        "устройство отвечает не как Greaseweazle. Проверьте, тот ли порт "
                        "указан: на нём может быть модем или другая плата.");
}

// Unlike NotGreaseweazle, silence may also mean a hung board, so the replug advice follows the
// check of the port.
DriveFailure BoardSilentAtOpen(const BoardNode& node) {
    return DriveFailure(Prefix(node) +
                        "устройство не отвечает: это не Greaseweazle или плата "
                        "зависла. Проверьте, тот ли порт указан; если тот, " +
                        std::string(kReplug));
}

// Shows both versions as major.minor, for example 0.27 against kGwOldestFirmware's 1.0, and points
// to the board's own update command.
DriveFailure FirmwareTooOld(const BoardNode& node, GwFirmwareVersion version) {
    return DriveFailure(Prefix(node) + "прошивка платы " + std::to_string(version.major) + "." +
                        std::to_string(version.minor) + " слишком старая, нужна " +
                        std::to_string(kGwOldestFirmware.major) + "." +
                        std::to_string(kGwOldestFirmware.minor) +
                        " или новее. Обновите её программой Greaseweazle: «gw update».");
}

DriveFailure BoardInBootloader(const BoardNode& node) {
    return DriveFailure(Prefix(node) +
                        "плата в режиме обновления прошивки. Снимите перемычку обновления, если "
                        "она стоит, и переподключите плату; если прошивки на ней нет, "
                        "установите её: «gw update».");
}

// The connector is chosen from the node's letter: A is after the cable's twist and B before it.
DriveFailure NoDriveOnCable(const BoardNode& node) {
    const bool driveA = node.letter == DriveLetter::A;
    return DriveFailure(Prefix(node) +
                        "дисковод не найден: он не сообщает о дорожке 0. Проверьте, что дисковод "
                        "подключён к плате кабелем и к питанию, и что он стоит на разъёме " +
                        (driveA ? "за перекрутом кабеля (A)" : "до перекрута кабеля (B)") + ".");
}

DriveFailure NoDiskInDrive(const BoardNode& node) {
    return DriveFailure(Prefix(node) + "нет диска (дисковод не даёт индексных импульсов). "
                                       "Вставьте диск и повторите.");
}

DriveFailure DiskIsWriteProtected(const BoardNode& node) {
    return DiskWriteProtected(BoardLabel(node));
}

// Warns that the device name may change on replugging, since the path in the node may no longer
// fit.
DriveFailure BoardUnplugged(const BoardNode& node) {
    return DriveFailure(Prefix(node) +
                        "плату отключили от USB во время работы. Подключите её и повторите "
                        "(её устройство может смениться, например на /dev/ttyACM1).");
}

DriveFailure BoardStoppedAnswering(const BoardNode& node, GwCommand command) {
    return DriveFailure(Prefix(node) + "плата перестала отвечать (команда " + Named(command) +
                        "). " + kReplug);
}

DriveFailure BoardAnsweredGarbage(const BoardNode& node, GwCommand command) {
    return DriveFailure(Prefix(node) + "плата ответила не по протоколу на команду " +
                        Named(command) + ". " + kReplug);
}

// `reason` is a phrase that must fit mid-sentence after the colon.
DriveFailure BoardSentBadStream(const BoardNode& node, const std::string& reason) {
    return DriveFailure(Prefix(node) + "плата прислала испорченный поток данных: " + reason + ". " +
                        kReplug);
}

// `tries` is the number of attempts made before giving up. An overflow means the host took the
// read stream too slowly, so the advice is about USB load.
DriveFailure FluxOverflowNotCured(const BoardNode& node, int tries) {
    return DriveFailure(Prefix(node) +
                        "данные с дорожки не успевают дойти по USB (переполнение "
                        "буфера платы, попыток: " +
                        std::to_string(tries) +
                        "). Подключите плату прямо к компьютеру, без концентратора, закройте "
                        "программы, нагружающие USB, и повторите.");
}

// The write-side counterpart: the host fed the write stream too slowly.
DriveFailure FluxUnderflowNotCured(const BoardNode& node, int tries) {
    return DriveFailure(Prefix(node) +
                        "данные для записи не успевают дойти по USB (буфер платы "
                        "опустел, попыток: " +
                        std::to_string(tries) +
                        "). Подключите плату прямо к компьютеру, без концентратора, закройте "
                        "программы, нагружающие USB, и повторите.");
}

// The catch-all for acks no specific message covers. `ack` is shown as a raw number, for example
// 10 for BadPin.
DriveFailure BoardRefused(const BoardNode& node, GwCommand command, int ack) {
    return DriveFailure(Prefix(node) + "плата отказала в команде " + Named(command) + " (код " +
                        std::to_string(ack) + "). " + kReplug);
}

// A CopyFailure with ExitCode::Cancelled rather than a DriveFailure, so a cancel ends with its own
// exit code.
CopyFailure BoardWorkCancelled(const BoardNode& node) {
    return CopyFailure(ExitCode::Cancelled, Prefix(node) + "работа прервана.");
}
