// vc_FileWriter: to be written
