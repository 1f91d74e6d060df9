// String tests: header recognition of snapfiles and colour text.
#pragma once

bool isSnapfileHeader(const char* line);             // ":snapfile kft," or ":cluster kft,"
bool isInterleavedAttributesText(const char* line);  // the colour-text header line
