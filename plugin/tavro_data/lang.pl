# TAVRO texts in Polish: one key=text per line
