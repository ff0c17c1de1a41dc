/*
 * Holds the program's fixed user texts as constexpr string views, grouped by the screen that shows
 * them, plus the file-dialog filters. Each constant views a string literal, so nothing is
 * allocated and every view stays valid for the whole run. Texts meant to be joined carry their
 * spaces at the joining end, leading or trailing, so callers glue them to numbers and to each
 * other as they are. FileFilter keeps a filter's description and pattern in one literal and splits
 * it at the bar on each call, and AllFileFilters lists the five filters in a fixed order.
 */
#pragma once

#include <array>
#include <string_view>

// The fixed user texts shared by the screens and the communication layer. They are used exactly as
// they stand, runs of spaces and spelling included: several are joined to numbers or other texts
// without added spaces.
namespace velkor::comm::msg {

// Communication and monitor engine
inline constexpr std::string_view ComPortInUse = "COM Port In Use !!!";
inline constexpr std::string_view ReceivedTimeout = "Received data time out error";
inline constexpr std::string_view AddressNotCorrect = "Address not correct";
// Ends in a space, so the detail appended after it needs no separator of its own.
inline constexpr std::string_view WriteErrorPrefix = "Write error : ";
// Starts with a space as well as ending in one, so it needs none on either side when joined.
inline constexpr std::string_view ReadErrorPrefix = " Read error : ";
// From here to UnknownCommand each text is 20 characters, padded so the marks sit in the same
// column: "illegal data" has 12, then 5 spaces and "!!!".
inline constexpr std::string_view IllegalFunction = "illegal function !!!";
inline constexpr std::string_view IllegalAddress = "illegal address  !!!";
inline constexpr std::string_view IllegalData = "illegal data     !!!";
inline constexpr std::string_view IllegalCommand = "illegal command  !!!";
inline constexpr std::string_view IllegalFrame = "illegal frame    !!!";
inline constexpr std::string_view TooFewData = "too few data     !!!";
inline constexpr std::string_view TooManyData = "too many data    !!!";
inline constexpr std::string_view IllegalAscii = "illegal ASCII    !!!";
inline constexpr std::string_view UnknownError = "Unknow Error     !!!";
inline constexpr std::string_view UnknownCommand = "Unknow Command   !!!";
inline constexpr std::string_view ChecksumError = "Received checksum error !!!";
// Also 20 characters, with a single space before the marks.
inline constexpr std::string_view FormatError = "Rcv format error !!!";
inline constexpr std::string_view WriteCompareFail = "Writing data compare fail !!!";
// Leading space, so a count goes right before it: 12 gives "12 parameters successful upload into
// buffer".
inline constexpr std::string_view UploadedIntoBuffer = " parameters successful upload into buffer";
inline constexpr std::string_view UploadDone = "Upload Done";

// Main window, user message window, port setup
inline constexpr std::string_view AutoSyncHint =
    "CONNECT EXTEND DEVICE AND RE-POWER ON TO ENABLE AUTO SYNC.";
inline constexpr std::string_view AutoSyncSuccess = "COMMUNICATION AUTO SYNCHRONIZE SUCCESS";
inline constexpr std::string_view ChangingProtocol = "CHANGING THE PROTOCOL...";
inline constexpr std::string_view PleaseWait = "PLEASE WAIT FOR A WHILE.";
inline constexpr std::string_view NoComPortExist = "No COM Port Exist";
inline constexpr std::string_view PressSetToChange = "Press SET to change protocol";
inline constexpr std::string_view DataCannotSave = "Data can not save !!! Disc full or protected.";
inline constexpr std::string_view PressStartToDetect = "Pressed Start to begin detect";
inline constexpr std::string_view AddressLabel = " Address";
inline constexpr std::string_view CommunicateProtocol = " Communicate Protocol";
inline constexpr std::string_view Start = "START";
inline constexpr std::string_view CancelUpper = "CANCEL";
// With a number after it and after Minutes, then Seconds, the three read e.g. "Estimate time left
// : 3 min,20 sec".
inline constexpr std::string_view EstimateTimeLeft = "Estimate time left : ";
inline constexpr std::string_view Minutes = " min,";
inline constexpr std::string_view Seconds = " sec";
// Followed by a count and Items: 5 gives "Search Completed,Found 5 items"; SearchAbort joins the
// same way.
inline constexpr std::string_view SearchCompleted = "Search Completed,Found ";
inline constexpr std::string_view SearchAbort = "Search abort,Found ";
inline constexpr std::string_view Items = " items";
inline constexpr std::string_view DataErrorFailToChange = "Data error,Fail to changed";
inline constexpr std::string_view TimeoutFailToChange = "Timeout error,Fail to changed";
inline constexpr std::string_view DeviceProtocolChanging = "Device Protocol Changing";
inline constexpr std::string_view SetProtocolSuccess = "SET Protocol Success";

// Monitor screen and parameter editor
inline constexpr std::string_view Device = "DEVICE ";
// Not the same text as CancelUpper; each is used as it stands.
inline constexpr std::string_view Cancel = "Cancel";
// Leading space, so it goes straight after other text.
inline constexpr std::string_view Active = " (ACTIVE)";
inline constexpr std::string_view Connect = "Connect";
inline constexpr std::string_view Waiting = "Waiting...";
inline constexpr std::string_view NoConnect = "No connect";
inline constexpr std::string_view InputError = "Input error";
inline constexpr std::string_view OverRange = "Over range";
inline constexpr std::string_view MemoryFail = "Memory fail";
inline constexpr std::string_view NoError = "No Error";
// Trailing space for what is appended after it.
inline constexpr std::string_view FirmwareVersion = "F/W Version ";
inline constexpr std::string_view NotAvailable = "N/A";
inline constexpr std::string_view Out1 = "Out1";
inline constexpr std::string_view Out2 = "Out2";
inline constexpr std::string_view HeatCool = "Heat/Cool";
inline constexpr std::string_view ComWrite = "Com.Write";
inline constexpr std::string_view WrongModelFunction = "illegal function on wrong modle";
inline constexpr std::string_view ConfirmRestoreDefault =
    "Will restore default setting, continue anyway ?";
inline constexpr std::string_view ConfirmClearFactory =
    "Will clear factory setting, continue anyway ?";
inline constexpr std::string_view OverWriteFile = "Over write file : ";
// Leading space, like LoadedParameters below: each goes right after the text put before it.
inline constexpr std::string_view SavedToFile = " save parameters to file done";
inline constexpr std::string_view LoadedParameters = " parameters successful load";
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view FailToSaveFile = "Fail to save file";
inline constexpr std::string_view EnableComWriteFirst = "Please enable COM write function first";
// The brackets are the full-width U+3010 and U+3011.
inline constexpr std::string_view SwitchSvControl =
    "Please switch\u3010SV control\u3011to Const or Slope";
inline constexpr std::string_view DifferentModel =
    "It is different model between buffer and download device, do you really want to process ?";
inline constexpr std::string_view ModelNameConfirm = "Model Name Confirm";
inline constexpr std::string_view ConfirmBroadcast =
    "All device connected to the communication will be set, do you really want to process ?";
// Shares its opening with CannotOpenSeekRead below; only the list of operations differs.
inline constexpr std::string_view CannotReadToBuffer =
    "Can't perform one of the following file operations: Read to Buffer";
inline constexpr std::string_view BufferError = "Buffer Error";

// File texts shared by several editors
inline constexpr std::string_view CannotOpenSeekRead =
    "Can't perform one of the following file operations: Open, Seek, Read";
inline constexpr std::string_view FileError = "File Error";
inline constexpr std::string_view DataError = "Data Error";
inline constexpr std::string_view FileLengthOrContentError = "File data length or content error !";

// Recorder
inline constexpr std::string_view Stop = "Stop";
inline constexpr std::string_view StartGettingData = "Start to getting data";
inline constexpr std::string_view EndOfAcquire = "End of acquire data";
// Leading space, like InputUnstable, so each can follow other text directly.
inline constexpr std::string_view ReceivedNotMatch = " Received data does not match";
inline constexpr std::string_view InputUnstable = " Input unstable or Device fail";

// Ramp/soak and menu property editors
inline constexpr std::string_view StepMax = "Step Max.";
// Pattern, SetValue and Time end in a space so a number can follow them directly.
inline constexpr std::string_view Pattern = "Pat. ";
inline constexpr std::string_view SetValue = "SV ";
inline constexpr std::string_view Time = "Time ";
inline constexpr std::string_view LoopCount = "Loop Count";
inline constexpr std::string_view LinkPattern = "Link Pat.";
inline constexpr std::string_view StepCount = "Step Count";
inline constexpr std::string_view Hour = "Hour";
inline constexpr std::string_view ReadingNow = "Reading Now";
inline constexpr std::string_view WritingNow = "Writing Now";
inline constexpr std::string_view End = "End";
inline constexpr std::string_view TransferStop = "Stop";

// File-dialog filters: the description before the bar, the pattern after it.
struct FileFilter {
  // The whole literal; the bar is searched again on each call, nothing is cached.
  std::string_view text;
  // With no bar, find gives npos and substr keeps the whole text as the description.
  std::string_view description() const { return text.substr(0, text.find('|')); }
  // Everything after the first bar; a later bar would stay inside the pattern.
  std::string_view pattern() const {
    const auto bar = text.find('|');
    // Empty when there is no bar, so such a filter yields a description only.
    return bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
  }
};

// Splits into "Parameters backup files (*.par)" and "*.PAR".
inline constexpr FileFilter ParameterFilesFilter{"Parameters backup files (*.par)|*.PAR"};
inline constexpr FileFilter RecordFilesFilter{"Record files (*.rec)|*.REC"};
inline constexpr FileFilter CsvFilesFilter{"Comma Seprated Values (*.csv)|*.csv"};
inline constexpr FileFilter RampSoakFilesFilter{"Ramp soak table files (*.r$s)|*.R$S"};
inline constexpr FileFilter MenuFilesFilter{"Menu setting files (*.m$s)|*.M$S"};

// The five filters above in declaration order, for code that offers them all.
inline constexpr std::array<FileFilter, 5> AllFileFilters{
    ParameterFilesFilter, RecordFilesFilter, CsvFilesFilter, RampSoakFilesFilter, MenuFilesFilter};

}  // namespace velkor::comm::msg
