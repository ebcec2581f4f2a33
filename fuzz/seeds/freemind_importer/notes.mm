<map version="1.0.1">
<node CREATED="1" ID="ID_1" MODIFIED="1" TEXT="中心">
<node CREATED="1" ID="ID_2" MODIFIED="1" POSITION="right" TEXT="a" FOLDED="true" LINK="#ID_3">
<richcontent TYPE="NOTE"><html><head></head><body><p>note <b>bold</b><br/>line</p><table><tr><td>c1</td><td>c2</td></tr></table></body></html></richcontent>
<node CREATED="1" ID="ID_3" MODIFIED="1" TEXT="b"><font NAME="SansSerif" SIZE="12" BOLD="true"/><arrowlink DESTINATION="ID_4" ENDARROW="Default"/></node>
</node>
<node CREATED="1" ID="ID_4" MODIFIED="1" POSITION="left"><richcontent TYPE="NODE"><html><body><p>rich &amp; text&lt;</p></body></html></richcontent><icon BUILTIN="yes"/></node>
</node>
</map>
