Sub MakeChart(outPath As String)
  Dim doc, sheet, charts, rect As New com.sun.star.awt.Rectangle
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  doc = StarDesktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, args())
  sheet = doc.Sheets.getByIndex(0)
  sheet.getCellByPosition(0, 0).setString("Name")
  sheet.getCellByPosition(1, 0).setString("Value")
  Dim i As Integer
  For i = 1 To 4
    sheet.getCellByPosition(0, i).setString("r" & i)
    sheet.getCellByPosition(1, i).setValue(i * 10)
  Next i
  Dim addr(0) As New com.sun.star.table.CellRangeAddress
  addr(0).Sheet = 0
  addr(0).StartColumn = 0
  addr(0).StartRow = 0
  addr(0).EndColumn = 1
  addr(0).EndRow = 4
  rect.X = 3000
  rect.Y = 1000
  rect.Width = 12000
  rect.Height = 8000
  charts = sheet.getCharts()
  charts.addNewByName("Chart1", rect, addr(), True, True)
  Dim chartDoc
  chartDoc = charts.getByName("Chart1").getEmbeddedObject()
  Dim page, shape, size As New com.sun.star.awt.Size, pos As New com.sun.star.awt.Point
  page = chartDoc.getDrawPage()
  shape = chartDoc.createInstance("com.sun.star.drawing.TextShape")
  pos.X = 1000
  pos.Y = 1000
  size.Width = 4000
  size.Height = 1000
  page.add(shape)
  shape.setPosition(pos)
  shape.setSize(size)
  shape.setString("Note on chart")
  Dim rshape
  rshape = chartDoc.createInstance("com.sun.star.drawing.RectangleShape")
  page.add(rshape)
  pos.X = 6000
  pos.Y = 4000
  size.Width = 2000
  size.Height = 1500
  rshape.setPosition(pos)
  rshape.setSize(size)
  rshape.FillColor = RGB(255, 0, 0)
  Dim x(0) As New com.sun.star.beans.PropertyValue
  x(0).Name = "FilterName"
  x(0).Value = "Calc MS Excel 2007 XML"
  doc.storeToURL(ConvertToURL(outPath), x())
  doc.close(True)
  StarDesktop.terminate()
End Sub

Sub MakePivot(outPath As String)
  Dim doc, sheet, i As Integer
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  doc = StarDesktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, args())
  sheet = doc.Sheets.getByIndex(0)
  sheet.getCellByPosition(0, 0).setString("Region")
  sheet.getCellByPosition(1, 0).setString("Amount")
  Dim regions(5) As String
  regions(0) = "East" : regions(1) = "West" : regions(2) = "East"
  regions(3) = "North" : regions(4) = "West" : regions(5) = "East"
  For i = 0 To 5
    sheet.getCellByPosition(0, i + 1).setString(regions(i))
    sheet.getCellByPosition(1, i + 1).setValue((i + 1) * 10)
  Next i
  Dim src As New com.sun.star.table.CellRangeAddress
  src.Sheet = 0
  src.StartColumn = 0
  src.StartRow = 0
  src.EndColumn = 1
  src.EndRow = 6
  Dim tables, desc, dest As New com.sun.star.table.CellAddress
  tables = sheet.getDataPilotTables()
  desc = tables.createDataPilotDescriptor()
  desc.setSourceRange(src)
  Dim fields
  fields = desc.getDataPilotFields()
  fields.getByIndex(0).Orientation = com.sun.star.sheet.DataPilotFieldOrientation.ROW
  fields.getByIndex(1).Orientation = com.sun.star.sheet.DataPilotFieldOrientation.DATA
  fields.getByIndex(1).Function = com.sun.star.sheet.GeneralFunction.SUM
  dest.Sheet = 0
  dest.Column = 3
  dest.Row = 0
  tables.insertNewByName("Pivot1", dest, desc)
  Dim x(0) As New com.sun.star.beans.PropertyValue
  x(0).Name = "FilterName"
  x(0).Value = "Calc MS Excel 2007 XML"
  doc.storeToURL(ConvertToURL(outPath), x())
  doc.close(True)
  StarDesktop.terminate()
End Sub
