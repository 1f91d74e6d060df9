// The words of the ten built-in keyword sets, two per language, in the
// order they are stored (a word given twice is stored once).
#include "view/keywordsets.h"

namespace {
// Words C++ has beyond plain C; the C words proper are in the next list, and no word stands in
// both. As in the other lists here, the closing nullptr is the sole mark of the end:
// builtInKeywordWords passes on a bare pointer, so the array's size is lost to whoever walks it. A
// new word goes before the nullptr, since anything after it would not be reached and a list
// without it would be read past its end.
const char* const cFirstWords[] = {
    "class", "delete", "friend", "inline", "new", "operator", "private", "protected", "public", "this", "try",
    "virtual", nullptr};

// The 32 keywords of standard C from "auto" to "while", then 12 preprocessor directives. The "#"
// belongs to the directive's spelling, so "#if" and "if" are two different entries, as are "#else"
// and "else". A directive written here without its sign would merely repeat the plain keyword.
const char* const cSecondWords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "int", "long", "register", "return", "short", "signed", "sizeof", "static",
    "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "#define", "#error",
    "#include", "#elif", "#if", "#line", "#else", "#ifdef", "#pragma", "#endif", "#ifndef", "#undef", nullptr};

// Language words in lower case, with the literals "true", "false" and "null" and the member name
// "length" among them. "final" is given twice, after "false" and after "public", so the 49 entries
// hold 48 different words; the number of entries is therefore no measure of the words stored. The
// order is only roughly alphabetical ("double" precedes "do"), which rules out a binary search on
// the list as it stands.
const char* const javaFirstWords[] = {
    "abstract", "break", "byte", "boolean", "catch", "case", "class", "char", "continue", "default", "double",
    "do", "else", "extends", "false", "final", "float", "for", "finally", "if", "import", "implements", "int",
    "interface", "instanceof", "long", "length", "native", "new", "null", "private", "protected", "public",
    "final", "return", "switch", "synchronized", "short", "static", "super", "try", "true", "this", "throw",
    "throws", "threadsafe", "transient", "void", "while", nullptr};

// Class and interface names, largely from java.lang, java.io and java.util. Capitals carry meaning
// here: "Boolean", "Byte", "Class", "Double", "Float", "Long", "Short" and "Void" differ from
// words of the first Java list only in their first letter, so folding case would merge the two
// sets at these words. Mind the commas when editing so long a list: C++ joins neighbouring string
// literals, and "List" followed by "Map" without a comma would silently become the one word
// "ListMap".
const char* const javaSecondWords[] = {
    "Applet", "AbstractCollection", "AbstractList", "AbstractMap", "AbstractSequentialList", "AbstractSet",
    "ArrayList", "Arrays", "AssertionStatusDirectives", "Bits", "BitSet", "Boolean", "BufferedInputStream",
    "BufferedOutputStream", "BufferedReader", "BufferedWriter", "Byte", "ByteArrayInputStream",
    "ByteArrayOutputStream", "Calendar", "Character", "CharacterData", "CharacterDataLatin1",
    "CharArrayReader", "CharArrayWriter", "CharSequence", "Class", "ClassLoader", "Cloneable", "Collection",
    "Collections", "Comparable", "Comparator", "Compiler", "Currency", "CurrencyData", "DataInput",
    "DataInputStream", "DataOutput", "DataOutputStream", "Date", "Dictionary", "Double", "Enumeration",
    "EventListener", "EventListenerProxy", "EventObject", "ExpiringCache", "Externalizable", "FDBigInt",
    "File", "FileDescriptor", "FileFilter", "FileInputStream", "FilenameFilter", "FileOutputStream",
    "FilePermission", "FilePermissionCollection", "FileReader", "FileSystem", "FileWriter",
    "FilterInputStream", "FilterOutputStream", "FilterReader", "FilterWriter", "Float", "FloatingDecimal",
    "GregorianCalendar", "HashMap", "HashSet", "Hashtable", "IdentityHashMap", "InheritableThreadLocal",
    "InputStream", "InputStreamReader", "Integer", "Iterator", "LineNumberInputStream", "LineNumberReader",
    "LinkedHashMap", "LinkedHashSet", "LinkedList", "List", "ListIterator", "ListResourceBundle", "Locale",
    "Long", "Map", "Math", "Number", "Object", "ObjectInput", "ObjectInputStream", "ObjectInputValidation",
    "ObjectOutput", "ObjectOutputStream", "ObjectStreamClass", "ObjectStreamConstants", "ObjectStreamField",
    "Observable", "Observer", "OutputStream", "OutputStreamWriter", "Package", "PipedInputStream",
    "PipedOutputStream", "PipedReader", "PipedWriter", "PrintStream", "PrintWriter", "Process", "Properties",
    "PropertyPermission", "PropertyPermissionCollection", "PropertyResourceBundle", "PushbackInputStream",
    "PushbackReader", "Random", "RandomAccess", "RandomAccessFile", "RandomAccessSubList", "Reader",
    "ResourceBundle", "ResourceBundleEnumeration", "Runnable", "Runtime", "RuntimePermission",
    "SecurityManager", "SequenceInputStream", "Serializable", "SerializablePermission", "Set", "Short",
    "Shutdown", "SimpleTimeZone", "SortedMap", "SortedSet", "Stack", "StackTraceElement", "StreamTokenizer",
    "StrictMath", "String", "StringBuffer", "StringBufferInputStream", "StringCoding", "StringReader",
    "StringTokenizer", "StringWriter", "SubList", "System", "SystemClassLoaderAction", "TaskQueue",
    "Terminator", "Thread", "ThreadDeath", "ThreadGroup", "ThreadLocal", "Throwable", "Timer", "TimerTask",
    "TimerThread", "TimeZone", "TreeMap", "TreeSet", "Vector", "Void", "WeakHashMap", "Win32FileSystem",
    "Win32Process", "WinNTFileSystem", "Writer", "Exception", "Error", nullptr};

// Mainly the words that open or structure a statement, while functions, types and the remaining
// keywords are in the second SQL list. The split is not strict: "and" and "values" stand in both
// lists, so removing or moving either word means looking at both. SQL keywords may be written in
// any case, but only the lower-case form is listed.
const char* const sqlFirstWords[] = {
    "alter", "begin", "case", "commit", "copy", "create", "database", "declare", "delete", "drop", "else",
    "end", "exec", "execute", "exit", "exp", "fetch", "for", "from", "group", "having", "if", "imp", "insert",
    "intersect", "into", "join", "load", "minus", "of", "off", "on", "open", "order", "outer", "prepare",
    "proc", "procedure", "read", "restrict", "return", "rollback", "save", "select", "shutdown", "startup",
    "table", "then", "truncate", "union", "update", "view", "when", "where", "while", "elsif", "close", "and",
    "function", "comment", "column", "each", "row", "values", "force", nullptr};

// Two alphabetical runs joined together: functions and data types from "abs" to "xor", then
// further keywords from "add" to "with", with "foreign" added at the end. The list as a whole is
// thus unsorted, and a word has to be looked for in both runs before it is added. The names come
// from more than one SQL dialect, for instance "varchar2" beside "smalldatetime". Underscores are
// part of a word, as in "to_char".
const char* const sqlSecondWords[] = {
    "abs", "acos", "add_months", "ascii", "asin", "atan", "atan2", "average", "avg", "binary",
    "binary_integer", "bit", "blob", "blob_table", "boolean", "cast", "ceil", "char", "character", "charrarr",
    "chartorowid", "chr", "clob", "clob_table", "compute", "concat", "cos", "cosh", "count", "covar_pop",
    "covar_samp", "cube", "cume_dist", "current_row", "date", "date_table", "datetime", "dblink_array", "dec",
    "decimal", "decode", "dense_rank", "deref", "desc_rec", "desc_tab", "empty", "empty_blob", "empty_clob",
    "error", "estimate", "file_type", "first", "first_value", "float", "floor", "following", "greatest",
    "grouping", "image", "index_table_type", "int", "integer", "lag", "last", "last_day", "last_value",
    "lead", "least", "lenght", "length", "lengthb", "ln", "log", "long", "lower", "lpad", "ltrim", "lub",
    "make_ref", "max", "maxwait", "min", "mod", "money", "months_between", "multiset", "name_array", "native",
    "nchar", "nclob", "nclob_table", "new_time", "next_day", "nls_charset_decl_len", "nls_charset_id",
    "nls_charset_name", "nls_lower", "nls_sort", "nls_upper", "nlssort", "ntext", "ntile", "nulls", "number",
    "number_array", "number_table", "numeric", "nvarchar", "nvarchar2", "nvl", "percent_rank", "pls_int",
    "pls_integer", "power", "preceding", "rank", "raw", "real", "record", "refcursor", "replace", "rnds",
    "rnps", "rollup", "round", "row_number", "rowidtochar", "rpad", "rtrim", "sign", "signtype", "sin",
    "sinh", "smalldatetime", "smallint", "smallmoney", "soundex", "sqrt", "string", "substr", "substrb",
    "sum", "tan", "tanh", "text", "timestamp", "tinyint", "to_char", "to_date", "to_label", "to_lob",
    "to_multi_byte", "to_number", "to_single_byte", "translate", "trim", "trunc", "uid", "unbounded",
    "uncl_array", "uniqueidentifier", "upper", "urowid", "userenv", "using", "var_pop", "var_samp",
    "varbinary", "varchar", "varchar2", "varchar2_table", "varchar2s", "variance", "varray", "vsize", "xor",
    "add", "all", "and", "any", "as", "asc", "between", "collect", "constraint", "contains", "continue",
    "convert", "cross", "current", "cursor", "default", "deny", "desc", "disconnect", "distinct", "double",
    "errlvl", "errorexit", "escape", "except", "exchange", "exists", "extend", "full", "global", "go", "goto",
    "grant", "in", "index", "indextype", "inner", "invalidate", "is", "isolation", "key", "level", "like",
    "limit", "logoff", "logon", "merge", "move", "not", "null", "nullif", "once", "only", "option", "or",
    "over", "percent", "perm", "permanent", "precision", "primary", "privileges", "public", "references",
    "repeatable", "restore", "returning", "revoke", "right", "rowcount", "rule", "schema", "scope", "set",
    "setuser", "some", "split", "store", "structure", "temp", "temporary", "textsize", "to", "top", "tran",
    "transaction", "trigger", "uncommitted", "unique", "updatetext", "updating", "use", "user", "validate",
    "values", "with", "foreign", nullptr};

// Mostly HTML element names, as they appear in selectors. "tr" is given twice, around "th", which
// makes 35 entries but 34 different words. "table" is also in the second CSS list, where it is a
// part of property names such as table-layout.
const char* const cssFirstWords[] = {
    "table", "div", "ul", "li", "h1", "h2", "h3", "h4", "h5", "h6", "td", "tr", "th", "tr", "span", "form",
    "a", "p", "b", "u", "textarea", "body", "head", "img", "code", "html", "blockquote", "box", "button",
    "cell", "dl", "dt", "dd", "em", "map", nullptr};

// Pieces of property names rather than whole ones: no entry contains a hyphen. z-index is covered
// by "z" and "index", font-weight by "font" and "weight", and text-decoration by "text" and
// "decoration". One piece serves many properties, "color" for instance both alone and in
// background-color, so deleting it affects more than one name.
const char* const cssSecondWords[] = {
    "z", "background", "border", "bottom", "caption", "clear", "counter", "cursor", "direction", "display",
    "elevation", "empty", "float", "font", "height", "letter", "line", "list", "margin", "marker", "max",
    "min", "orphans", "outline", "overflow", "padding", "page", "pause", "pitch", "play", "position",
    "quotes", "richness", "stress", "table", "text", "top", "unicode", "vertical", "visibility", "voice",
    "white", "widows", "width", "word", "color", "left", "right", "weight", "size", "align", "space",
    "decoration", "index", "filter", "content", "select", nullptr};

// Keywords together with words that older editions of the language reserved, such as "abstract"
// and "synchronized", followed by "true", "false" and the property name "prototype". "function" is
// not here but heads the second list.
const char* const jsFirstWords[] = {
    "var", "abstract", "boolean", "break", "byte", "case", "catch", "char", "class", "const", "continue",
    "debugger", "default", "delete", "do", "double", "else", "enum", "export", "extends", "final", "finally",
    "float", "for", "goto", "if", "implements", "import", "in", "instanceof", "int", "interface", "long",
    "native", "new", "package", "private", "protected", "public", "return", "short", "static", "super",
    "switch", "synchronized", "this", "throw", "throws", "transient", "try", "typeof", "void", "volatile",
    "while", "with", "true", "false", "prototype", nullptr};

// Built-in objects, their constants and event handler names, led by the keyword "function". The
// object "Function" is in the same list, so a test for repeated words that ignored case would drop
// one of the two. Constants such as "SQRT1_2" need digits and the underscore to count as word
// characters.
const char* const jsSecondWords[] = {
    "function", "Anchor", "Applet", "Area", "Array", "Boolean", "Button", "Checkbox", "Date", "FileUpload",
    "Form", "Frame", "Function", "Hidden", "History", "Image", "Infinity", "JavaArray", "JavaClass",
    "JavaObject", "JavaPackage", "LN10", "LN2", "LOG10E", "LOG2E", "Layer", "Link", "Location", "MAX_VALUE",
    "MIN_VALUE", "Math", "MimeType", "NEGATIVE_INFINITY", "NaN", "Number", "Object", "Option", "PI",
    "POSITIVE_INFINITY", "Packages", "Password", "Plugin", "Radio", "RegExp", "Reset", "SQRT1_2", "SQRT2",
    "Select", "String", "Style", "Submit", "Text", "Textarea", "URL", "URLUnencoded", "UTC", "XMLDocument",
    "XSLDocument", "onAbort", "onActivate", "onAfterprint", "onAfterupdate", "onBeforeactivate",
    "onBeforecut", "onBeforedeactivate", "onBeforeeditfocus", "onBeforepaste", "onBeforeprint",
    "onBeforeunload", "onBeforeupdate", "onBlur", "onCellchange", "onChange", "onClick", "onClose",
    "onContextmenu", "onControlselect", "onCut", "onDataavailable", "onDatasetchanged", "onDatasetcomplete",
    "onDblclick", "onDeactivate", "onDrag", "onDragdrop", "onDragend", "onDragenter", "onDragleave",
    "onDragover", "onDragstart", "onDrop", "onError", "onErrorupdate", "onFocus", "onHelp", "onKeydown",
    "onKeypress", "onKeyu", "onLine", "onLoad", "onMousedown", "onMousemove", "onMouseout", "onMouseover",
    "onMouseup", "onPaste", "onPropertychange", "onReadystatechange", "onReset", "onResize", "onResizeend",
    "onResizestart", "onRowenter", "onRowexit", "onRowsdelete", "onRowsinserted", "onScroll", "onSelect",
    "onSelectionchange", "onSelectstart", "onStop", "onSubmit", "onUnload", nullptr};

}  // namespace

// Position alone identifies a set, since no name or language is stored with it: language n,
// counted from 0 in the order C, Java, SQL, CSS, JavaScript, has its first list at 2n and its
// second at 2n + 1. SQL is language 2, hence entries 4 and 5. Swapping entries or inserting one in
// the middle gives later sets another set's words. The lists have internal linkage and are reached
// from outside through this array; they are static data that nobody frees.
const char* const* const builtInKeywordWords[BUILT_IN_KEYWORD_SETS] = {
    cFirstWords, cSecondWords, javaFirstWords, javaSecondWords, sqlFirstWords,
    sqlSecondWords, cssFirstWords, cssSecondWords, jsFirstWords, jsSecondWords};
