// vc_FileReader: to be written
